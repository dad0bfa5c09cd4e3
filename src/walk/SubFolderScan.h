#pragma once

#include "walk/ScanHost.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace fennaway {

struct FolderRead;

// A folder path that ends with the separator, and what the walk read of it (none for a folder
// the walk did not read).
struct FolderListEntry {
    std::string path;
    std::shared_ptr<FolderRead> read;
};
using FolderList = std::vector<FolderListEntry>;

// Appends every sub-folder below the entries of `folderList`, level by level: first all
// first-level sub-folders, then all second-level ones, and so on. An entry whose listing is
// refused or whose path is gone is removed. Each real folder (device and inode) is searched
// once: a folder reached again by another path (a link, a bind mount) is neither searched nor
// listed again, and neither is a folder on the real path down to an entry (a link back up),
// so links end however they are laid out. What else is passed by is in SkipRules.h.
// Many folders are read at once, by threads of their own; the rules are applied here, in the
// order above, so the list, the host's reports and the stop are as if one folder were read
// after another. With a pattern, each folder's file names that match it are kept with its entry
// where they fit in one batch of `batchBytes`, for ScannedFiles.
void AppendSubFolders(FolderList& folderList, ScanHost& host, const std::string& pattern = {},
                      std::size_t batchBytes = 0);

} // namespace fennaway
