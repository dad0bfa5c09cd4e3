#pragma once

#include "filelist/SubFolderScan.h"

#include <QString>

#include <functional>

namespace fennaway {

// Runs one numbered step of the caller's operation; the caller decides what a failure does.
using StepRunner = std::function<void(int step, const std::function<void()>& body)>;

// The folder list of a scan of `folder`: the folder itself, then everything below it.
FolderList FolderTree(const QString& folder, ScanHost& host);

// Passes to `take`, in folder-list order, the path of each file of each entry that matches
// `pattern`, leaving out names that begin with "~", files that do not open for attribute
// access and files whose attribute word is exactly 34 (hidden, writable). Paths have their
// doubled separators repaired.
void ForEachScannedFile(const FolderList& folders, const QString& pattern, const StepRunner& step,
                        ScanHost& host, const std::function<void(const QString& path)>& take);

} // namespace fennaway
