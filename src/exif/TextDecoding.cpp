#include "TextDecoding.h"

#include "shared/Utf8.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__)
#include <tmmintrin.h>
#endif

namespace fennaway::exif {
namespace {

// Windows-1252 for 0x80..0x9F; its five undefined bytes keep their own code point.
constexpr std::array<char32_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

std::uint64_t Word(const std::uint8_t* b) {
    std::uint64_t w;
    std::memcpy(&w, b, 8);
    return w;
}

// Copies `n` bytes to `p` without their NULs; returns the end. Eight bytes at a time: copied
// whole without a NUL, skipped when all NUL (padding), else byte by byte.
char* CopyWithoutNuls(char* p, const std::uint8_t* b, std::size_t n) {
    for (; n >= 8; n -= 8, b += 8) {
        const std::uint64_t w = Word(b);
        if (((w - kOnes) & ~w & kHigh) == 0) {
            std::memcpy(p, b, 8);
            p += 8;
        } else if (w != 0) {
            for (int k = 0; k < 8; ++k) {
                *p = static_cast<char>(b[k]);
                p += b[k] != 0;
            }
        }
    }
    for (; n > 0; --n, ++b) {
        *p = static_cast<char>(*b);
        p += *b != 0;
    }
    return p;
}

// Every byte taken as Windows-1252; NULs left out when asked.
void AppendCp1252(TextBuffer& out, const std::uint8_t* b, std::size_t n, bool dropNuls) {
    char* p = out.Room(n * 3); // no byte takes more than three in UTF-8
    for (; n > 0; --n, ++b) {
        char32_t cp = *b;
        if (cp < 0x80) {
            *p = static_cast<char>(cp);
            p += !dropNuls || cp != 0;
            continue;
        }
        if (cp < 0xA0)
            cp = kCp1252High[cp - 0x80];
        if (cp < 0x800) {
            *p++ = static_cast<char>(0xC0 | (cp >> 6));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *p++ = static_cast<char>(0xE0 | (cp >> 12));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out.Commit(p);
}

} // namespace

void AppendDecodedText(TextBuffer& out, std::span<const std::uint8_t> bytes) {
    if (IsValidUtf8(bytes))
        out.Append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    else
        AppendCp1252(out, bytes.data(), bytes.size(), false);
}

void AppendDecodedTextWithoutNuls(TextBuffer& out, std::span<const std::uint8_t> bytes) {
    const std::uint8_t* b = bytes.data();
    std::size_t n = bytes.size();
    char* p = out.Room(n);
    // The ASCII words that most texts are made of are copied as they are checked; from the
    // first byte above 127 on, the rest decides whether the whole is UTF-8 (the words before
    // it end on a character's boundary).
#if defined(__SSE2__)
    for (; n >= 16; n -= 16, b += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        if (_mm_movemask_epi8(v) != 0)
            break;
        const auto nuls =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
        if (nuls == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
            p += 16;
            continue;
        }
        for (unsigned m = ~nuls & 0xFFFF; m != 0; m &= m - 1)
            *p++ = static_cast<char>(b[std::countr_zero(m)]);
    }
#endif
    for (; n >= 8; n -= 8, b += 8) {
        const std::uint64_t w = Word(b);
        if (w & kHigh)
            break;
        p = CopyWithoutNuls(p, b, 8);
    }
    if (n < 8) {
        // The short end of an ASCII text, copied and checked in one pass.
        std::uint8_t any = 0;
        char* q = p;
        for (std::size_t k = 0; k < n; ++k) {
            any |= b[k];
            *q = static_cast<char>(b[k]);
            q += b[k] != 0;
        }
        if (any < 0x80) {
            out.Commit(q);
            return;
        }
    }
    if (!IsValidUtf8({b, n})) {
        AppendCp1252(out, bytes.data(), bytes.size(), true);
        return;
    }
    out.Commit(CopyWithoutNuls(p, b, n));
}

std::string DecodeText(std::span<const std::uint8_t> bytes) {
    TextBuffer out;
    AppendDecodedText(out, bytes);
    return out.String();
}

namespace {

#if defined(__SSE2__)
// Taken as signed, exactly the bytes 32..127 exceed 31.
inline unsigned PrintableMask(__m128i v) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(31))));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__)
// For each mask of eight bytes: the positions of its set bits, in order, as a byte shuffle
// (the rest zero), and how many there are.
struct CompactTable {
    std::array<std::array<std::uint8_t, 8>, 256> shuffle{};
    std::array<std::uint8_t, 256> count{};
};

constexpr CompactTable MakeCompactTable() {
    CompactTable t;
    for (unsigned m = 0; m < 256; ++m) {
        std::uint8_t k = 0;
        for (std::uint8_t i = 0; i < 8; ++i)
            if (m >> i & 1)
                t.shuffle[m][k++] = i;
        t.count[m] = k;
    }
    return t;
}

constexpr CompactTable kCompact = MakeCompactTable();

// The printable bytes of every whole block of sixteen, packed with a byte shuffle, eight
// bytes at a time: each store writes eight, of which the first `count` stay. SSSE3 is asked
// of the processor at run time, as the build assumes only SSE2.
[[gnu::target("ssse3")]] char* PackPrintableBlocks(char* p, const std::uint8_t*& b,
                                                   std::size_t& n) {
    for (; n >= 16; n -= 16, b += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const unsigned mask = PrintableMask(v);
        if (mask == 0)
            continue;
        const unsigned low = mask & 0xFF, high = mask >> 8;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p),
                         _mm_shuffle_epi8(v, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(
                                                 kCompact.shuffle[low].data()))));
        p += kCompact.count[low];
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(p),
            _mm_shuffle_epi8(_mm_srli_si128(v, 8), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(
                                                       kCompact.shuffle[high].data()))));
        p += kCompact.count[high];
    }
    return p;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

} // namespace

void AppendPrintable(TextBuffer& out, std::span<const std::uint8_t> bytes) {
    char* p = out.Room(bytes.size());
    const std::uint8_t* b = bytes.data();
    std::size_t n = bytes.size();
    // Maker notes are mostly binary, with runs of zeros and of text: blocks without a
    // printable byte are skipped and all-text blocks copied whole; in the others the
    // printable bytes are picked by the bits of their mask.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__)
    if (HasSsse3())
        p = PackPrintableBlocks(p, b, n);
#endif
#if defined(__SSE2__)
    // Sixteen bytes at a time (what the packing above left).
    for (; n >= 16; n -= 16, b += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const unsigned printable = PrintableMask(v);
        if (printable == 0)
            continue;
        if (printable == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
            p += 16;
            continue;
        }
        for (unsigned m = printable; m != 0; m &= m - 1)
            *p++ = static_cast<char>(b[std::countr_zero(m)]);
    }
#else
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
        for (; n >= 8; n -= 8, b += 8) {
            std::uint64_t w;
            std::memcpy(&w, b, 8);
            // A byte's top bit: set when its low seven bits reach 32 and its own top bit is
            // clear, that is 32..127. Setting every top bit first keeps the subtraction from
            // borrowing across bytes.
            const std::uint64_t printable = ((w | kHigh) - kSpaces) & ~w & kHigh;
            if (printable == 0)
                continue;
            if (printable == kHigh) {
                std::memcpy(p, b, 8);
                p += 8;
                continue;
            }
            for (std::uint64_t m = printable; m != 0; m &= m - 1)
                *p++ = static_cast<char>(b[std::countr_zero(m) / 8]);
        }
    }
#endif
    for (; n > 0; --n, ++b) {
        *p = static_cast<char>(*b);
        p += *b >= 32 && *b <= 127; // no branch: maker notes are mostly binary
    }
    out.Commit(p);
}

std::string PrintableOnly(std::span<const std::uint8_t> bytes) {
    TextBuffer out;
    AppendPrintable(out, bytes);
    return out.String();
}

} // namespace fennaway::exif
