/*
 * Renders an entry's stored values as text: ValueBytes finds their bytes, then AppendStoredValue
 * writes each whole value by its type code. ASCII is decoded up to its first NUL; every other type
 * is written value by value with one blank between.
 */
#include "StoredValue.h"

#include "NumberText.h"
#include "TagTable.h"
#include "TextDecoding.h"

#include <bit>
#include <charconv>

namespace fennaway::exif {
namespace {

// Lowercase hex digits for UNDEFINED bytes: 0xA7 gives "a7".
constexpr char kHex[] = "0123456789abcdef";

// The whole value's bytes, cut where the bytes read end.
ByteView ValueBytes(std::int64_t total, std::uint32_t field, const EntryContext& ctx) {
    // Values of four bytes or fewer sit in the entry's own value field, eight bytes into the
    // 12-byte entry after tag, type and count; longer values lie at `field` from the base.
    if (total <= 4)
        return ctx.window.Clipped(ctx.entryOffset + 8, total);
    return ctx.window.Clipped(ctx.base + field, total);
}

void AppendFloating(TextBuffer& out, double value) {
    // Without a format, to_chars writes the shortest decimal that reads back to the same value; 32
    // characters hold any double.
    char* p = out.Room(32);
    out.Commit(std::to_chars(p, p + 32, value).ptr);
}

} // namespace

void AppendStoredValue(std::int32_t type, std::int64_t count, std::uint32_t field,
                       const EntryContext& ctx, TextBuffer& out) {
    const int size = TypeSize(type);
    // Type 0, unknown codes and a zero or negative count write nothing.
    if (size <= 0 || count <= 0)
        return;
    const ByteView bytes = ValueBytes(size * count, field, ctx);
    const bool le = ctx.littleEndian;
    if (type == type::kAscii) {
        const std::string_view chars = bytes.Chars();
        const std::size_t nul = chars.find('\0');
        AppendDecodedText(out,
                          bytes
                              .Clipped(0, static_cast<std::int64_t>(
                                              nul == std::string_view::npos ? chars.size() : nul))
                              .Bytes());
        return;
    }
    // Clipping can cut the last value: three RATIONALs need 24 bytes, and with only 20 read, two
    // are written, so each read below lies inside the bytes.
    const std::int64_t whole = bytes.Size() / size; // the values that lie inside
    for (std::int64_t k = 0; k < whole; ++k) {
        if (k > 0)
            out.Push(' ');
        const std::int64_t at = k * size;
        switch (type) {
        case type::kByte:
        case type::kShort:
        case type::kLong:
            AppendDecimal(out, *bytes.Unsigned(at, size, le));
            break;
        case type::kSByte:
        case type::kSShort:
        case type::kSLong:
            AppendDecimal(out, *bytes.Signed(at, size, le));
            break;
        case type::kRational:
            // A rational is two 4-byte halves, numerator then denominator.
            AppendDecimal(out, *bytes.Unsigned(at, 4, le));
            out.Push('/');
            AppendDecimal(out, *bytes.Unsigned(at + 4, 4, le));
            break;
        case type::kSRational:
            AppendDecimal(out, *bytes.Signed(at, 4, le));
            out.Push('/');
            AppendDecimal(out, *bytes.Signed(at + 4, 4, le));
            break;
        case type::kFloat:
            AppendFloating(
                out, std::bit_cast<float>(static_cast<std::uint32_t>(*bytes.Unsigned(at, 4, le))));
            break;
        case type::kDouble:
            AppendFloating(out, std::bit_cast<double>(*bytes.Unsigned(at, 8, le)));
            break;
        // Only type 7 reaches here: ASCII returned above and every other sized type has its own
        // case.
        default: { // type::kUndefined
            const std::uint8_t b = *bytes.Byte(at);
            char* p = out.Room(2);
            p[0] = kHex[b >> 4];
            p[1] = kHex[b & 15];
            out.Commit(p + 2);
        }
        }
    }
}

} // namespace fennaway::exif
