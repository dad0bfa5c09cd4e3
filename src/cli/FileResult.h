#pragma once

#include "exif/clsEXIF.h"

#include <string>
#include <vector>

namespace fennaway::cli {

// One named entry as the reader holds it: its name (no colon) and its whole text.
struct EntryText {
    std::string name;
    std::string text;
    bool operator==(const EntryText&) const = default;
};

// What reading one file gave: the reader's state, its listing (the window's rows), its named
// entries (the machine formats) and, when the file could not be read, why.
struct FileResult {
    std::string path;
    exif::ParseState state = exif::ParseState::Parsed;
    std::string info;
    std::vector<EntryText> entries;
    std::string error; // empty unless the read failed or the file's bytes were refused

    // A file whose bytes were refused lists as "not in EXIF format", yet was not read.
    bool Failed() const { return state == exif::ParseState::Failed || !error.empty(); }
};

// What an output format reads of a result: the listing's rows (`info`), the named entries
// (`entries`, with `info` only for a file that was not parsed, for its message), or both.
enum class ResultParts { Rows, Entries, Both };

// Fills `result` with what `reader` holds after reading its path: state, the `parts` asked
// for and, unless `result.error` already says why the read failed, a refusal. The strings
// keep their room, so a result filled again allocates little.
void TakeReaderOutcome(FileResult& result, const exif::clsEXIF& reader,
                       ResultParts parts = ResultParts::Both);

} // namespace fennaway::cli
