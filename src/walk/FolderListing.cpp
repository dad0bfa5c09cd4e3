/*
 * Lists a folder's non-folder names in name order, a bounded batch at a time. FolderNames::Next
 * opens the folder anew for each batch and offers every entry to a NameBatch, which keeps only the
 * names after the previous batch's last one that match the pattern, trimming to the batch size as
 * it goes. The last name kept becomes the starting point of the next reading. ListFilesInFolder
 * drains all the batches and keeps the names that exist as files.
 */
#include "walk/FolderListing.h"

#include "platform/posix/FileAttributes.h"
#include "shared/Utf8.h"
#include "shared/Wildcard.h"

#include <cstdint>
#include <dirent.h>
#include <span>
#include <string_view>

namespace fennaway {

FolderNames::FolderNames(std::string folder, std::string pattern, std::size_t batchBytes,
                         std::function<bool()> stopped, NotUtf8 notUtf8)
    : folder_(std::move(folder)), pattern_(std::move(pattern)), batchBytes_(batchBytes),
      stopped_(std::move(stopped)), notUtf8_(notUtf8) {}

bool FolderNames::Next(PackedNames& names) {
    names.Clear();
    if (!finished_) {
        ReadBatch(names);
    }
    return !names.empty();
}

void FolderNames::ReadBatch(PackedNames& names) {
    // A folder that is unnamed or fails to open ends the listing with no names.
    DIR* dir = folder_.empty() ? nullptr : ::opendir(folder_.c_str());
    if (dir == nullptr) {
        finished_ = true;
        return;
    }
    NameBatch batch(names, pattern_, batchBytes_, after_, notUtf8_);
    // Room for a batch plus the half batch of slack that Offer lets build up before it trims, plus
    // a little more.
    names.Reserve(batchBytes_ + batchBytes_ / 2 +
                  256); // its room is kept from one batch to the next
    bool stopped = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (stopped_ && stopped_()) {
            stopped = true;
            break;
        }
        const std::string_view name(entry->d_name);
        // Devices, pipes, sockets and links are candidates too; the open test sorts them.
        if (entry->d_type == DT_DIR || name == "." || name == "..") {
            continue;
        }
        batch.Offer(name);
    }
    ::closedir(dir);
    if (stopped) {
        // A part read is no batch: its names are not the first ones in order.
        names.Clear();
        finished_ = true;
        return;
    }
    const bool dropped = batch.Finish();
    // Finished when nothing was left over for a further batch, or when this reading kept no name
    // at all, so that a reading which keeps nothing does not repeat without end.
    finished_ = !dropped || names.empty();
    if (!names.empty())
        after_ = names.back();
}

NameBatch::NameBatch(PackedNames& found, const std::string& pattern, std::size_t batchBytes,
                     std::string_view after, FolderNames::NotUtf8 notUtf8)
    : found_(found), pattern_(pattern), batchBytes_(batchBytes), after_(after), notUtf8_(notUtf8) {
    found_.Clear();
}

void NameBatch::Offer(std::string_view name) {
    // A name that sorts after one already trimmed away can never be kept, so it is dropped without
    // growing the batch.
    if ((!after_.empty() && !NameOrderLess(after_, name)) ||
        (!before_.empty() && !NameOrderLess(name, before_)) || !WildcardMatch(name, pattern_) ||
        (notUtf8_ == FolderNames::NotUtf8::LeftOut && !IsValidUtf8(name))) {
        return;
    }
    if (wholeOnly_ && (outgrown_ || found_.Bytes() + name.size() + 5 > batchBytes_)) {
        // On first outgrowing, the names gathered so far are freed at once, since a whole-only
        // batch that cannot hold every name is not kept.
        if (!outgrown_) {
            found_.Clear();
            found_.ShrinkToFit();
        }
        outgrown_ = true;
        return;
    }
    found_.Add(name);
    // Trimmed now and then rather than at every name: a sort per half batch of new names.
    if (found_.Bytes() > batchBytes_ + batchBytes_ / 2 && found_.SortAndKeep(batchBytes_))
        before_ = found_.back();
}

bool NameBatch::Finish() {
    return outgrown_ || found_.SortAndKeep(batchBytes_) || !before_.empty();
}

std::vector<std::string> ListFilesInFolder(const std::string& folder, const std::string& pattern,
                                           const std::function<bool()>& stopped) {
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + '/';
    std::vector<std::string> all;
    FolderNames names(folder, pattern, FolderNames::kBatchBytes, stopped);
    for (PackedNames batch; names.Next(batch);) {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (IsExistingFile(prefix + std::string(batch[i]))) {
                all.emplace_back(batch[i]);
            }
        }
    }
    return all;
}

} // namespace fennaway
