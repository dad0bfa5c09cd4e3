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
    DIR* dir = folder_.empty() ? nullptr : ::opendir(folder_.c_str());
    if (dir == nullptr) {
        finished_ = true;
        return;
    }
    PackedNames& found = names; // its room is kept from one batch to the next
    found.Reserve(batchBytes_ + batchBytes_ / 2 + 256);
    std::string before; // once names were dropped: from here on none can be among those kept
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
        if ((!after_.empty() && !NameOrderLess(after_, name)) ||
            (!before.empty() && !NameOrderLess(name, before)) || !WildcardMatch(name, pattern_) ||
            (notUtf8_ == NotUtf8::LeftOut && !IsValidUtf8(name))) {
            continue;
        }
        found.Add(name);
        // Trimmed now and then rather than at every name: a sort per half batch of new names.
        if (found.Bytes() > batchBytes_ + batchBytes_ / 2 && found.SortAndKeep(batchBytes_))
            before = found.back();
    }
    ::closedir(dir);
    if (stopped) {
        // A part read is no batch: its names are not the first ones in order.
        found.Clear();
        finished_ = true;
        return;
    }
    const bool dropped = found.SortAndKeep(batchBytes_) || !before.empty();
    finished_ = !dropped || found.empty();
    if (!found.empty())
        after_ = found.back();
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
