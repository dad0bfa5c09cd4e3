#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace fennaway::exif {

// The one place where image bytes are read. Positions are 64-bit so that no offset taken
// from a file can wrap; every read is checked against the view's end, and a read outside
// gives no number (a damaged file is common: its failure must cost no exception).
class ByteView {
public:
    ByteView() = default;
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
    bool Empty() const { return bytes_.empty(); }

    bool Contains(std::int64_t pos, std::int64_t length) const {
        return pos >= 0 && length >= 0 && pos <= Size() && length <= Size() - pos;
    }

    // Unsigned number of `length` bytes (0..8); length 0 gives 0.
    std::optional<std::uint64_t> Unsigned(std::int64_t pos, int length, bool littleEndian) const {
        if (!Contains(pos, length))
            return std::nullopt;
        const std::uint8_t* b = bytes_.data() + pos;
        // The two sizes of every directory field, without the general loop.
        if (length == 2)
            return littleEndian ? std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8
                                : std::uint64_t{b[1]} | std::uint64_t{b[0]} << 8;
        if (length == 4)
            return littleEndian ? std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 |
                                      std::uint64_t{b[2]} << 16 | std::uint64_t{b[3]} << 24
                                : std::uint64_t{b[3]} | std::uint64_t{b[2]} << 8 |
                                      std::uint64_t{b[1]} << 16 | std::uint64_t{b[0]} << 24;
        std::uint64_t v = 0;
        for (int i = 0; i < length; ++i) {
            const int k = littleEndian ? length - 1 - i : i;
            v = (v << 8) | bytes_[static_cast<std::size_t>(pos + k)];
        }
        return v;
    }

    // The four fields of a 12-byte directory entry at `pos`, or none unless all 12 bytes lie
    // inside: one check for the whole entry.
    struct EntryFields {
        std::uint32_t tag, type, count, value;
    };
    std::optional<EntryFields> Entry(std::int64_t pos, bool littleEndian) const {
        if (!Contains(pos, 12))
            return std::nullopt;
        const std::uint8_t* b = bytes_.data() + pos;
        const auto u16 = [littleEndian](const std::uint8_t* q) {
            return littleEndian ? std::uint32_t{q[0]} | std::uint32_t{q[1]} << 8
                                : std::uint32_t{q[1]} | std::uint32_t{q[0]} << 8;
        };
        const auto u32 = [littleEndian](const std::uint8_t* q) {
            return littleEndian ? std::uint32_t{q[0]} | std::uint32_t{q[1]} << 8 |
                                      std::uint32_t{q[2]} << 16 | std::uint32_t{q[3]} << 24
                                : std::uint32_t{q[3]} | std::uint32_t{q[2]} << 8 |
                                      std::uint32_t{q[1]} << 16 | std::uint32_t{q[0]} << 24;
        };
        return EntryFields{u16(b), u16(b + 2), u32(b + 4), u32(b + 8)};
    }

    // Two's complement of `length` bytes (1..4).
    std::optional<std::int64_t> Signed(std::int64_t pos, int length, bool littleEndian) const {
        const std::optional<std::uint64_t> read = Unsigned(pos, length, littleEndian);
        if (!read)
            return std::nullopt;
        const std::uint64_t v = *read;
        const std::uint64_t half = std::uint64_t{1} << (8 * length - 1);
        return v >= half ? static_cast<std::int64_t>(v) - static_cast<std::int64_t>(half * 2)
                         : static_cast<std::int64_t>(v);
    }

    std::optional<std::uint8_t> Byte(std::int64_t pos) const {
        if (!Contains(pos, 1))
            return std::nullopt;
        return bytes_[static_cast<std::size_t>(pos)];
    }

    // Up to `length` bytes from `pos`, cut at the end; empty when `pos` lies outside.
    ByteView Clipped(std::int64_t pos, std::int64_t length) const {
        if (pos < 0 || pos >= Size() || length <= 0)
            return ByteView();
        const std::int64_t n = length < Size() - pos ? length : Size() - pos;
        return ByteView(bytes_.subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(n)));
    }

    std::string_view Chars() const {
        return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
    }

    std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace fennaway::exif
