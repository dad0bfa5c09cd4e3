#pragma once

#include "ByteView.h"
#include "TagRecord.h"

namespace fennaway::exif {

struct EntryContext {
    ByteView window;
    std::int64_t base = 0;        // B: start of the TIFF header in the window
    std::int64_t entryOffset = 0; // start of the 12-byte entry in the window
    bool littleEndian = false;
    char decimalSeparator = '.';
};

// Sets the record's Text (NULs removed, overlay not yet applied) and, for single rationals,
// its Value. Throws ParseFailure where the read must fail.
void FormatValue(TagRecord& record, const EntryContext& context);

} // namespace fennaway::exif
