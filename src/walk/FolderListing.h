#pragma once

#include "walk/PackedNames.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fennaway {

// Names of the entries of a folder that may be files (not folders) and match a wildcard
// pattern, hidden and system files included; names that are not valid UTF-8 are left out
// (paths are held as text) unless asked for, so that the caller can name them. Whether each
// opens as a file is the caller's test, made when the name's turn comes. In name order, a
// batch at a time:
// the memory held is bounded however many files the folder has. A folder with more names
// than a batch holds is read again for each further batch, which starts after the last name
// of the one before, so no name comes twice or out of order even when the folder changes.
class FolderNames {
public:
    static constexpr std::size_t kBatchBytes = 256 * 1024;
    enum class NotUtf8 { LeftOut, Given };

    // Once `stopped` says so the reading ends where it stands (a folder of many files takes a
    // while to read) and no further batch comes.
    FolderNames(std::string folder, std::string pattern, std::size_t batchBytes = kBatchBytes,
                std::function<bool()> stopped = {}, NotUtf8 notUtf8 = NotUtf8::LeftOut);
    // The next names, in order; false, with `names` empty, once all were given.
    bool Next(PackedNames& names);

private:
    // One reading of the folder: the first names after the last batch's that fit in a batch.
    void ReadBatch(PackedNames& names);

    std::string folder_;
    std::string pattern_;
    std::size_t batchBytes_;
    std::function<bool()> stopped_;
    NotUtf8 notUtf8_;
    std::string after_; // the last name given; empty before the first batch (no name is empty)
    bool finished_ = false;
};

// The names one reading of a folder gives a batch: the first ones in name order, after
// `after` (none: ""), that match the pattern and fit in `batchBytes`. Names are offered in the
// directory's order; `found` is cleared first and keeps its room.
class NameBatch {
public:
    NameBatch(PackedNames& found, const std::string& pattern, std::size_t batchBytes,
              std::string_view after = {},
              FolderNames::NotUtf8 notUtf8 = FolderNames::NotUtf8::Given);
    // A name that is not a folder by its entry's type, "." and ".." left out.
    void Offer(std::string_view name);
    // Sorts the batch; true when names were left for a further batch.
    bool Finish();
    // From now on the batch is wanted only if it holds every name: once they outgrow it the
    // names are let go at once, and Finish says some were left.
    void WholeOnly() { wholeOnly_ = true; }

private:
    PackedNames& found_;
    const std::string& pattern_;
    std::size_t batchBytes_;
    std::string_view after_;
    FolderNames::NotUtf8 notUtf8_;
    std::string before_; // once names were dropped: from here on none can be among those kept
    bool wholeOnly_ = false;
    bool outgrown_ = false;
};

// Every name FolderNames gives that opens as a file, at once.
std::vector<std::string> ListFilesInFolder(const std::string& folder, const std::string& pattern,
                                           const std::function<bool()>& stopped = {});

} // namespace fennaway
