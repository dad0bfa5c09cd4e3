#pragma once

#include "walk/SubFolderScan.h"

#include <functional>
#include <string>

namespace fennaway {

// Runs one numbered step of the caller's operation; the caller decides what a failure does.
using StepRunner = std::function<void(int step, const std::function<void()>& body)>;

// The folder list of a scan of `folder`: the folder itself, then everything below it.
FolderList FolderTree(const std::string& folder, ScanHost& host);

// Passes to `take`, in folder-list order, the path of each file of each entry that matches
// `pattern`, leaving out names that begin with "~", files that do not open for attribute
// access and files whose attribute word is exactly 34 (hidden, writable). Paths have their
// doubled separators repaired.
void ForEachScannedFile(const FolderList& folders, const std::string& pattern,
                        const StepRunner& step, ScanHost& host,
                        const std::function<void(const std::string& path)>& take);

} // namespace fennaway
