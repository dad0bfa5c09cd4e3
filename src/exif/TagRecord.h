#pragma once

#include <cstddef>
#include <cstdint>

namespace fennaway::exif {

// One decoded directory entry. Its name and text are written straight into the reader's
// text buffer; the record keeps where its text lies there.
struct TagRecord {
    std::int32_t Tag = 0;
    std::int32_t Type = 0;
    std::int32_t Count = 0;
    double Value = 0; // the raw 4-byte field; the quotient for a single rational
    std::size_t TextBegin = 0;
    std::size_t TextSize = 0;
};

} // namespace fennaway::exif
