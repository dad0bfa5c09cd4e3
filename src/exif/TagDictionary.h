#pragma once

#include "TextBuffer.h"

#include <cstdint>
#include <string>

namespace fennaway::exif {

// Display name of a tag number: the built-in name, or "Tag #" and the number.
std::string TagName(std::int32_t tagNumber);

// The same into `out`, reusing its room.
void AssignTagName(std::string& out, std::int32_t tagNumber);

// The same followed by ": ", appended to `out`.
void AppendTagNameColon(TextBuffer& out, std::int32_t tagNumber);

// Byte size of a type code 0..12; -1 for codes without a size.
inline int TypeSize(std::int32_t typeCode) {
    static constexpr int kTypeSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    if (typeCode < 0 || typeCode > 12)
        return -1;
    return kTypeSizes[typeCode];
}

} // namespace fennaway::exif
