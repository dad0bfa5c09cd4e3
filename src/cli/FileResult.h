#pragma once

#include "exif/ExifReader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

    // A file whose bytes were refused lists as "not in EXIF format", yet was not read.
    bool Failed() const { return state == exif::ParseState::Failed || !error.empty(); }

    std::string_view Message() const { return message; }
    // Calls onEntry(tag, text) for every entry in order: the Tag cell ("Make:") and the text.
    template <typename OnEntry> void ForEachEntry(OnEntry&& onEntry) const {
        std::size_t at = 0;
        for (const EntrySize& size : entrySizes) {
            const std::string_view tag(entryText.data() + at, size.tag);
            const std::string_view text(entryText.data() + at + size.tag, size.text);
            at += size.tag + size.text;
            onEntry(tag, text);
        }
    }
    void AddEntry(std::string_view tag, std::string_view text) {
        entryText.append(tag).append(text);
        entrySizes.push_back({tag.size(), text.size()});
    }
    void ClearEntries() {
        entryText.clear();
        entrySizes.clear();
    }
    std::size_t EntryCount() const { return entrySizes.size(); }
    // The bytes of every Tag cell and text together.
    std::size_t EntryBytes() const { return entryText.size(); }

private:
    // Every entry's Tag cell and text one after the other, in one string that keeps its room.
    struct EntrySize {
        std::size_t tag, text;
    };
    std::string entryText;
    std::vector<EntrySize> entrySizes;
};

// The name of an entry without the colon of its Tag cell, as the machine formats write it.
inline std::string_view EntryName(std::string_view tag) {
    return tag.substr(0, tag.empty() ? 0 : tag.size() - 1);
}

// Fills `result` with what `reader` holds after reading its path: state, entries, message
// and, unless `result.error` already says why the read failed, a refusal. The strings keep
// their room, so a result filled again allocates little.
void TakeReaderOutcome(FileResult& result, const exif::ExifReader& reader);

} // namespace fennaway::cli
