#pragma once

#include "platform/posix/SubFolders.h"
#include "walk/ScanHost.h"

#include <string>
#include <string_view>
#include <vector>

namespace fennaway {

inline constexpr const char* kSubFolderScanLocation =
    "in Lathwick2021/08/31.AddFolder.GetSubDirectories2016 ";

// Folders and names this long or longer are not searched, counted in UTF-16 units as the
// platform counts characters.
inline constexpr std::size_t kPathLimit = 260;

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
// so links end however they are laid out. Kernel file systems are never entered.
void GetSubDirectories2016(FolderList& folderList, bool recursive, ScanHost& host);

// True for a name that holds a control code, a code from 127 to 159, "?" or U+FFFD, or that is
// not valid UTF-8; such folders are not searched.
bool HasUnsafeCharacters(std::string_view name);

// True when the path is the root folder (separators only).
bool IsRootFolder(std::string_view path);

// The length of UTF-8 text in UTF-16 units, the platform's characters.
std::size_t TextLength(std::string_view text);

} // namespace fennaway
