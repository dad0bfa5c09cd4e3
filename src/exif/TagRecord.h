#pragma once

#include <cstdint>
#include <string>

namespace fennaway::exif {

// One decoded directory entry.
struct TagRecord {
    std::int32_t Tag = 0;
    std::string Name;
    std::int32_t Type = 0;
    std::int32_t Count = 0;
    double Value = 0; // the raw 4-byte field; the quotient for a single rational
    std::string Text; // the value as displayed
};

} // namespace fennaway::exif
