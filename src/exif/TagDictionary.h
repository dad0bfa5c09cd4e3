#pragma once

#include "TextBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fennaway::exif {

// Display name of a tag number: the built-in name, or "Tag #" and the number.
std::string TagName(std::int32_t tagNumber);

// The same into `out`, reusing its room.
void AssignTagName(std::string& out, std::int32_t tagNumber);

// Each built-in name followed by ": ", in a fixed room: the listing copies the whole room
// and keeps what it needs, a copy of constant size.
struct PaddedName {
    std::array<char, 32> text;
    std::uint8_t size; // with the ": "
};
extern const std::array<PaddedName, 54> kPaddedNames;
// Index + 1 into kPaddedNames of every 16-bit tag number, 0 for none.
extern const std::array<std::uint8_t, 65536> kTagIndex;

// "Tag #" and the number, then ": ".
void AppendGeneratedNameColon(TextBuffer& out, std::int32_t tagNumber);

// The name followed by ": ", appended to `out`. Inline: it runs for every entry.
inline void AppendTagNameColon(TextBuffer& out, std::int32_t tagNumber) {
    if (tagNumber >= 0 && tagNumber <= 65535) {
        if (const std::uint8_t at = kTagIndex[static_cast<std::size_t>(tagNumber)]) {
            const PaddedName& name = kPaddedNames[at - 1u];
            char* p = out.Room(name.text.size());
            std::memcpy(p, name.text.data(), name.text.size());
            out.Commit(p + name.size);
            return;
        }
    }
    AppendGeneratedNameColon(out, tagNumber);
}

// Byte size of a type code 0..12; -1 for codes without a size.
inline int TypeSize(std::int32_t typeCode) {
    static constexpr int kTypeSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    if (typeCode < 0 || typeCode > 12)
        return -1;
    return kTypeSizes[typeCode];
}

} // namespace fennaway::exif
