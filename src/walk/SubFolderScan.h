#pragma once

#include "walk/ScanHost.h"

#include <string>
#include <vector>

namespace fennaway {

inline constexpr const char* kSubFolderScanLocation =
    "in Lathwick2021/08/31.AddFolder.GetSubDirectories2016 ";

// A folder path that ends with the separator.
struct FolderListEntry {
    std::string path;
};
using FolderList = std::vector<FolderListEntry>;

// Appends every sub-folder below the entries of `folderList`, level by level: first all
// first-level sub-folders, then all second-level ones, and so on. An entry whose listing is
// refused or whose path is gone is removed. Each real folder (device and inode) is searched
// once: a folder reached again by another path (a link, a bind mount) is neither searched nor
// listed again, and neither is a folder on the real path down to an entry (a link back up),
// so links end however they are laid out. What else is passed by is in SkipRules.h.
void AppendSubFolders(FolderList& folderList, ScanHost& host);

} // namespace fennaway
