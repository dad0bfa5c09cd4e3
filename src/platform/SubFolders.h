#pragma once

#include <QString>

#include <cstdint>
#include <functional>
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
    QString name;
    FolderIdentity identity; // of the folder it leads to, links followed
};

struct SubFolderListing {
    FolderIdentity self;
    // What was found, also when the listing failed part way; names sorted as file names are.
    std::vector<SubFolder> folders;
    ListingFailure failure = ListingFailure::None;
};

// The entries of `folder` that are folders once links are followed ("." and ".." left out).
SubFolderListing ListSubFolders(const QString& folder);

// Tests: a listing fails as the hook says (None lets it run). An empty hook removes it.
void SetSubFolderListingHook(std::function<ListingFailure(const QString& folder)> hook);

} // namespace fennaway
