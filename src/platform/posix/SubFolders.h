#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fennaway {

// Where a folder's contents live: two paths with the same identity reach the same folder.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

enum class ListingFailure { None, PermissionDenied, PathNotFound, Other };

struct SubFolder {
    std::string name;
    FolderIdentity identity; // of the folder it leads to, links followed
};

struct SubFolderListing {
    FolderIdentity self;
    // What was found, also when the listing failed part way; names sorted as file names are.
    std::vector<SubFolder> folders;
    ListingFailure failure = ListingFailure::None;
    int error = 0; // the system's error number of the failure
};

// The entries of `folder` that are folders once links are followed ("." and ".." left out).
// Folders on the kernel's own file systems (proc, sysfs, ...) and automount points are left
// out: a scan never enters them. Every other name that may be a file (not a folder by its
// entry's type) is passed to `fileName`, in the directory's order, so that one reading of the
// folder serves its files too.
// With `examine` false, every name that may lead to a folder (a folder, a link, an entry of
// unknown type) is given unexamined, with no identity, for ExamineSubFolder: on a share each
// examination is a round trip, and the caller may make many at once.
SubFolderListing ListSubFolders(const std::string& folder,
                                const std::function<void(std::string_view name)>& fileName = {},
                                bool examine = true);

// What ListSubFolders asks of each name: whether `path`, in a folder on `parentDevice`, is a
// folder a scan may enter, and if so its identity.
bool ExamineSubFolder(const std::string& path, std::uint64_t parentDevice,
                      FolderIdentity& identity);

// The folders on the real path of `folder` (links resolved), from the root folder down to
// `folder` itself; none when it cannot be resolved.
std::vector<FolderIdentity> FoldersOnRealPath(const std::string& folder);

// Tests: a listing fails as the hook says (None lets it run). An empty hook removes it.
void SetSubFolderListingHook(std::function<ListingFailure(const std::string& folder)> hook);

} // namespace fennaway
