#pragma once

#include "ByteView.h"
#include "TagRecord.h"
#include "TextBuffer.h"

#include <string>

namespace fennaway::exif {

struct EntryContext {
    ByteView window;
    std::int64_t base = 0;        // B: start of the TIFF header in the window
    std::int64_t entryOffset = 0; // start of the 12-byte entry in the window
    bool littleEndian = false;
    char decimalSeparator = '.';
};

// Appends the record's text to `out` (NULs removed, overlay not yet applied) and, for single
// rationals, sets its Value. False where the read must fail, with the reason in `failure`.
[[nodiscard]] bool FormatValue(TagRecord& record, const EntryContext& context, TextBuffer& out,
                               std::string& failure);

} // namespace fennaway::exif
