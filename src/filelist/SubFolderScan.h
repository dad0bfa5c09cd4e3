#pragma once

#include "filelist/ScanHost.h"
#include "platform/SubFolders.h"

#include <QString>

#include <memory>
#include <vector>

namespace fennaway {

inline constexpr const char* kSubFolderScanLocation =
    "in Lathwick2021/08/31.AddFolder.GetSubDirectories2016 ";

// Folders and names this long or longer are not searched.
inline constexpr int kPathLimit = 260;

// The folders searched on the way from where the scan began to a folder-list entry, nearest
// last. Shared by every entry below one folder, so a deep tree costs one node per folder.
struct FolderChain {
    FolderIdentity identity;
    std::shared_ptr<const FolderChain> parent;
};

// A folder path that ends with the separator, and the folders that led to it.
struct FolderListEntry {
    QString path;
    std::shared_ptr<const FolderChain> ancestors;
};
using FolderList = std::vector<FolderListEntry>;

// Appends every sub-folder below the entries of `folderList`, level by level: first all
// first-level sub-folders, then all second-level ones, and so on. An entry whose listing is
// refused or whose path is gone is removed. A sub-folder that is one of its own ancestors (a
// link back up) is neither searched nor listed, so a loop of links ends.
void GetSubDirectories2016(FolderList& folderList, bool recursive, ScanHost& host);

// True for a name that holds a control code, a code from 127 to 159, "?" or U+FFFD (a byte
// that is not UTF-8); such folders are not searched.
bool HasUnsafeCharacters(const QString& name);

// True when the path is the root folder (separators only).
bool IsRootFolder(const QString& path);

} // namespace fennaway
