#include "walk/FolderRead.h"

#include "platform/posix/FileAttributes.h"
#include "walk/FolderListing.h"
#include "walk/SkipRules.h"

#include <fcntl.h>
#include <unistd.h>

namespace fennaway {

CheckedFolder::~CheckedFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

int CheckedFolder::Open() {
    std::call_once(opened_, [this] {
        fd_ = path.empty() ? -1 : ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    });
    return fd_;
}

NameCheck CheckedFolder::Check(const std::string& name) {
    if (IsEditorLockName(name))
        return kNotFile;
    const int fd = Open();
    if (fd < 0) {
        const std::string file = path + '/' + name;
        if (IsExistingFile(file))
            return IsWritableHiddenFile(file, name) ? kWritableHidden : kFile;
    } else if (IsExistingFileAt(fd, name.c_str())) {
        return IsWritableHiddenFileAt(fd, name.c_str()) ? kWritableHidden : kFile;
    }
    return kNotFile;
}

void ReadFolder(FolderRead& read, const std::string& folder, const std::string& pattern,
                std::size_t batchBytes, std::atomic<std::size_t>& heldBytes, std::size_t heldBudget,
                bool examined) {
    SubFolderStep step = SubFolderStep::CheckFolder;
    try {
        read.isFolder = examined || IsFolder(folder);
        if (!read.isFolder)
            return;
        step = SubFolderStep::CheckTrash;
        read.writableTrash = IsWritableTrashFolder(folder);
        // A folder too long to search is listed all the same, its sub-folders examined, to
        // tell whether that loses anything; a searched folder's are examined by their own reads.
        const bool tooLong = IsTooLongToSearch(folder);
        if (read.writableTrash && !tooLong)
            return;
        step = tooLong ? SubFolderStep::CheckLength : SubFolderStep::ListSubFolders;
        if (pattern.empty()) {
            read.listing = ListSubFolders(folder, {}, tooLong);
            return;
        }
        PackedNames names;
        NameBatch batch(names, pattern, batchBytes);
        batch.WholeOnly(); // a larger folder is read again per batch, holding no more
        read.listing = ListSubFolders(
            folder, [&](std::string_view name) { batch.Offer(name); }, tooLong);
        // A listing that failed part way may have missed names: the listing reads it again.
        if (read.listing.failure != ListingFailure::None || batch.Finish())
            return;
        names.ShrinkToFit();
        const std::size_t bytes = names.Bytes();
        if (heldBytes.fetch_add(bytes) + bytes > heldBudget) {
            heldBytes.fetch_sub(bytes);
            return;
        }
        read.names = std::move(names);
        read.namesWhole = true;
    } catch (...) {
        read.failure = std::current_exception();
        read.failedAt = step;
    }
}

} // namespace fennaway
