#include "shared/CaseFold.h"

namespace fennaway {

std::string FoldProfileName(std::string_view text) {
    std::string out(text);
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (i + 1 < n && (c == 0xC3 || c == 0xC5)) {
            // The upper-case letters of Latin-1 and Windows-1252 are two-byte sequences
            // whose lower-case partner differs in the last byte (Ÿ in both).
            auto& next = reinterpret_cast<unsigned char&>(out[i + 1]);
            if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) { // À..Þ but ×
                next = static_cast<unsigned char>(next + 0x20);
            } else if (c == 0xC5 && (next == 0xA0 || next == 0x92 || next == 0xBD)) { // Š Œ Ž
                next = static_cast<unsigned char>(next + 1);
            } else if (c == 0xC5 && next == 0xB8) { // Ÿ to ÿ (U+00FF)
                out[i] = static_cast<char>(0xC3);
                next = 0xBF;
            }
            ++i;
        }
    }
    return out;
}

} // namespace fennaway
