#pragma once

// Text escaped for one line of output: a row cell as fennaway-extract writes it, and a line
// as a terminal should get it. Shared by both programs' messages about file names. The cell
// escape is inline: it writes every cell of the command's rows.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fennaway {

inline constexpr std::array<bool, 256> kEscapedInCell = [] {
    std::array<bool, 256> escaped{};
    for (const unsigned char c : {'\\', '\t', '\r', '\n'})
        escaped[c] = true;
    return escaped;
}();

// The escape of a byte that a row cell writes escaped, at `p`; returns the end.
inline char* WriteEscape(char* p, char c) {
    *p++ = '\\';
    switch (c) {
    case '\\':
        *p++ = '\\';
        break;
    case '\t':
        *p++ = 't';
        break;
    case '\r':
        *p++ = 'r';
        break;
    default:
        *p++ = 'n';
    }
    return p;
}

// Writes `cell` with \\ \t \r \n escaped at `p`, which has room for twice its size; returns
// the end. Blocks of sixteen and eight bytes are stored whole as they are checked (each
// store stays inside that room, which is at least a block ahead), and kept up to the first
// byte to escape: most cells have none, and maker notes make long ones.
inline char* WriteEscaped(char* p, std::string_view cell) {
    const char* s = cell.data();
    const std::size_t n = cell.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\'), tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    while (n - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, tab)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        const std::size_t kept = mask == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(mask));
        p += kept;
        i += kept;
        if (kept < 16)
            p = WriteEscape(p, s[i++]);
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // A byte equal to one of the four leaves a zero byte in its xor; the lowest such
        // flag is exact (a false one can only follow a true one).
        constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
        const auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
        while (n - i >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s + i, 8);
            std::memcpy(p, &w, 8);
            const std::uint64_t hit = zeroByte(w ^ (kOnes * '\\')) | zeroByte(w ^ (kOnes * '\t')) |
                                      zeroByte(w ^ (kOnes * '\r')) | zeroByte(w ^ (kOnes * '\n'));
            const std::size_t kept =
                hit == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(hit)) / 8;
            p += kept;
            i += kept;
            if (kept < 8)
                p = WriteEscape(p, s[i++]);
        }
    }
    for (; i < n; ++i) {
        const char c = s[i];
        if (kEscapedInCell[static_cast<unsigned char>(c)])
            p = WriteEscape(p, c);
        else
            *p++ = c;
    }
    return p;
}

// Appends `cell` with \\ \t \r \n escaped.
inline void AppendEscapedCell(std::string& out, std::string_view cell) {
    const std::size_t start = out.size();
    out.resize(start + 2 * cell.size());
    out.resize(static_cast<std::size_t>(WriteEscaped(out.data() + start, cell) - out.data()));
}

// `prefix` and the byte as two lowercase hex digits.
inline void AppendHexByte(std::string& out, const char* prefix, unsigned char c) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
}

// The text as a terminal should get it, the way `ls` quotes names there: C0 controls other
// than tab, CR and LF, and DEL, as \xHH; the C1 controls U+0080..U+009F as \u00HH (which
// keeps JSON valid). Every other byte stays.
void AppendForTerminal(std::string& out, std::string_view text);

} // namespace fennaway
