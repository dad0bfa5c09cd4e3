#pragma once

#include "platform/posix/SubFolders.h"
#include "walk/PackedNames.h"
#include "walk/ReadPool.h"
#include "walk/ScanSteps.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fennaway {

// What a reading thread learnt of one folder of the walk, for the thread that applies the
// walk's rules in order: the answers to the walk's questions about it, its sub-folders, and its
// file names when they fit in one batch, so that the listing need not read it again.
struct FolderRead {
    ReadPool::Ticket job; // done once the rest is filled in
    bool isFolder = false;
    bool writableTrash = false;
    // Read when the folder is searched (its sub-folders unexamined: see `subFolders`), or too
    // long to search (examined).
    SubFolderListing listing;
    // The reads of the names of `listing.folders`, one each, which begin by examining the name
    // (ExamineSubFolder: `isFolder` and `identity`); so many wait at once.
    std::vector<std::shared_ptr<FolderRead>> subFolders;
    FolderIdentity identity; // of a sub-folder, from its examination
    // Examined only: the folder was read ahead by another path first.
    bool readElsewhere = false;
    PackedNames names;       // the first batch of FolderNames, NotUtf8::Given
    bool namesWhole = false; // `names` are all of the folder's names for the pattern
    // What the attribute check of each of `names` found (NameCheck), checked by `checks` while
    // the walk goes on; complete once every one of them is done.
    std::vector<unsigned char> found;
    std::vector<ReadPool::Ticket> checks;
    std::exception_ptr failure;
    SubFolderStep failedAt = SubFolderStep::Start;
};

// What an attribute check found of a name in a folder.
enum NameCheck : unsigned char { kNotFile = 0, kFile = 1, kWritableHidden = 2 };

// A folder whose names are checked, opened once so that a check looks up the name alone.
class CheckedFolder {
public:
    explicit CheckedFolder(std::string folder) : path(std::move(folder)) {}
    ~CheckedFolder();
    CheckedFolder(const CheckedFolder&) = delete;
    CheckedFolder& operator=(const CheckedFolder&) = delete;
    // Checks `name` (an editor's lock is passed by before any look at the file).
    NameCheck Check(const std::string& name);

    const std::string path; // without its trailing separator

private:
    int Open();

    std::once_flag opened_;
    int fd_ = -1;
};

// Reads `folder` (ending with its separator) into `read`. With a pattern, the file names that
// match it are kept when they fit in `batchBytes` and in what `heldBytes` leaves of
// `heldBudget`, the names all the folders of a walk may hold at once.
// `read.isFolder` is taken as known when `examined` (the read of a sub-folder that passed
// ExamineSubFolder).
void ReadFolder(FolderRead& read, const std::string& folder, const std::string& pattern,
                std::size_t batchBytes, std::atomic<std::size_t>& heldBytes, std::size_t heldBudget,
                bool examined = false);

} // namespace fennaway
