#pragma once

#include "cli/TagSelection.h"
#include "exif/ExifReader.h"

#include <string>
#include <string_view>

namespace fennaway::cli {

// What reading one file gave: the reader's state, its entries (every one, unnamed ones too,
// whose continuation lines the rows show), the message of a file that was not parsed and,
// when the file could not be read, why. The row rule (ForEachResultRow) reads it as it reads
// the reader itself.
struct FileResult {
    std::string path;
    exif::ParseState state = exif::ParseState::Parsed;
    std::string message; // empty for a parsed file
    std::string error;   // empty unless the read failed or the file's bytes were refused
    // A JPEG of which only the first bytes were read: its Exif data may lie further on.
    bool jpegReadInPart = false;

    // A file whose bytes were refused lists as "not in EXIF format", yet was not read.
    bool Failed() const { return state == exif::ParseState::Failed || !error.empty(); }

    std::string_view Message() const { return message; }
    // A selection of tags left entries out: the rows keep the file's separator.
    bool EntriesLeftOut() const { return entries.EntriesLeftOut(); }
    // Calls onEntry(tag, text) for every entry in order: the Tag cell ("Make:") and the text.
    template <typename OnEntry> void ForEachEntry(OnEntry&& onEntry) const {
        entries.ForEachEntry(onEntry);
    }

    exif::EntryCopy entries;
};

// The name of an entry without the colon of its Tag cell, as the machine formats write it.
inline std::string_view EntryName(std::string_view tag) {
    return tag.substr(0, tag.empty() ? 0 : tag.size() - 1);
}

// What the command says of a path given as a file that is a folder.
inline constexpr std::string_view kFolderMessage = "is a folder (use -r to read the files in it)";

// Fills `result` with what `reader` holds after reading its path: state, entries, message
// and, unless `result.error` already says why the read failed, a refusal. For a file that
// gave no bytes the error says why in the command's words ("not a regular file", "the file is
// empty", the system's words), where the reader's failure says "File not found." for all.
// Only the entries of the tags in `tags` are taken. The strings keep their room, so a result
// filled again allocates little.
void TakeReaderOutcome(FileResult& result, const exif::ExifReader& reader,
                       const TagSelection& tags = {});

} // namespace fennaway::cli
