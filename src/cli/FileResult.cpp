/*
 * Turns what an ExifReader holds after reading one path into a FileResult. NoBytesReason words a
 * file that gave no bytes from the reader's last file start, and TakeReaderOutcome then copies the
 * state, message and selected entries.
 */
#include "cli/FileResult.h"

#include <cerrno>
#include <system_error>

namespace fennaway::cli {
namespace {

// Why a file gave no bytes; empty for one that gave some or was refused.
std::string NoBytesReason(const exif::ExifReader::FileStart& start) {
    switch (start.result) {
    case exif::StartRead::Missing:
        if (start.error == 0 || start.error == ENOENT)
            return exif::kFileNotFound;
        // Any other errno, such as a permission error, is worded by the system's generic message.
        return std::error_code(start.error, std::generic_category()).message();
    case exif::StartRead::Folder:
        return std::string(kFolderMessage);
    case exif::StartRead::NotRegular:
        return "not a regular file";
    case exif::StartRead::Empty:
        return "the file is empty";
    case exif::StartRead::Unreadable:
    // These gave bytes or were refused, so the empty result lets the caller fall back to the
    // reader's refusal.
    case exif::StartRead::Read:
        break;
    }
    return {};
}

} // namespace

void TakeReaderOutcome(FileResult& result, const exif::ExifReader& reader,
                       const TagSelection& tags) {
    const exif::ExifReader::FileStart& start = reader.LastFileStart();
    // A no-bytes reason overrides any earlier error; otherwise an error already set is kept.
    if (std::string reason = NoBytesReason(start); !reason.empty())
        result.error = std::move(reason);
    else if (result.error.empty())
        result.error = reader.ReadRefusal();
    result.state = reader.State();
    result.message.assign(reader.Message());
    result.jpegReadInPart = start.jpegReadInPart;
    // Taking everything skips calling the per-tag predicate on each entry.
    if (tags.Everything())
        reader.CopyEntries(result.entries);
    else
        reader.CopyEntriesIf(result.entries, [&tags](std::int32_t n) { return tags.Shows(n); });
}

} // namespace fennaway::cli
