#pragma once

// Builds EXIF blobs in memory: a JPEG-like prefix, the "Exif\0\0" marker, a TIFF header,
// IFD0, an optional Exif sub-directory and a data area, in either byte order.

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    // Data as (value, byte size) words, written in the blob's byte order.
    std::vector<std::pair<std::uint64_t, int>> words;
    // A raw 4-byte value field instead of data (an offset or an inline value as stored).
    std::optional<std::uint32_t> field;
    bool pointsToExif = false; // the value field becomes the Exif sub-directory's offset
};

inline Entry Raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                 std::vector<std::pair<std::uint64_t, int>> words) {
    return Entry{tag, type, count, std::move(words), std::nullopt, false};
}

// An entry whose 4-byte value field holds `field` as it stands.
inline Entry Field(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                   std::uint32_t field) {
    return Entry{tag, type, count, {}, field, false};
}

inline Entry Bytes1(std::uint16_t tag, std::uint16_t type, std::string_view bytes,
                    std::optional<std::uint32_t> count = std::nullopt) {
    Entry e{tag, type, count.value_or(static_cast<std::uint32_t>(bytes.size())), {}, {}, false};
    for (const char c : bytes)
        e.words.emplace_back(static_cast<std::uint8_t>(c), 1);
    return e;
}

// ASCII with its terminating NUL counted.
inline Entry Ascii(std::uint16_t tag, std::string_view text) {
    Entry e = Bytes1(tag, 2, text);
    e.words.emplace_back(0, 1);
    ++e.count;
    return e;
}

inline Entry Undefined(std::uint16_t tag, std::string_view bytes) {
    return Bytes1(tag, 7, bytes);
}

inline Entry Ints(std::uint16_t tag, std::uint16_t type, std::vector<std::uint64_t> values) {
    static constexpr int kSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    Entry e{tag, type, static_cast<std::uint32_t>(values.size()), {}, {}, false};
    for (const std::uint64_t v : values)
        e.words.emplace_back(v, kSize[type]);
    return e;
}

inline Entry Short(std::uint16_t tag, std::uint16_t v) {
    return Ints(tag, 3, {v});
}
inline Entry Long(std::uint16_t tag, std::uint32_t v) {
    return Ints(tag, 4, {v});
}

inline Entry Rationals(std::uint16_t tag, std::uint16_t type,
                       std::vector<std::pair<std::int64_t, std::int64_t>> values) {
    Entry e{tag, type, static_cast<std::uint32_t>(values.size()), {}, {}, false};
    for (const auto& [n, d] : values) {
        e.words.emplace_back(static_cast<std::uint32_t>(n), 4);
        e.words.emplace_back(static_cast<std::uint32_t>(d), 4);
    }
    return e;
}
inline Entry Rational(std::uint16_t tag, std::int64_t n, std::int64_t d) {
    return Rationals(tag, 5, {{n, d}});
}
inline Entry SRational(std::uint16_t tag, std::int64_t n, std::int64_t d) {
    return Rationals(tag, 10, {{n, d}});
}

inline Entry ExifPointer() {
    return Entry{34665, 4, 1, {}, std::nullopt, true};
}

inline Bytes DefaultPrefix() {
    static constexpr std::uint8_t kSoiApp1[] = {0xFF, 0xD8, 0xFF, 0xE1, 0x10, 0x00};
    return Bytes(std::begin(kSoiApp1), std::end(kSoiApp1));
}

struct Blob {
    bool little = true;
    // Bytes before the marker: SOI and an APP1 header by default.
    Bytes prefix = DefaultPrefix();
    std::string byteOrder;                   // empty: "II" or "MM" from `little`
    std::optional<std::uint32_t> ifd0Offset; // default 8
    std::vector<Entry> ifd0;
    std::vector<Entry> exif;
    bool autoExifPointer = true;           // append ExifPointer() to IFD0 when `exif` is not empty
    std::size_t dataGap = 0;               // zero bytes between the directories and the data area
    std::optional<std::size_t> truncateTo; // cut the blob to this many bytes
    std::size_t padTo = 0;                 // zero bytes appended up to this size

    Bytes Build() const {
        Bytes out = prefix;
        const char marker[] = {'E', 'x', 'i', 'f', 0, 0};
        out.insert(out.end(), marker, marker + 6);
        const std::size_t base = out.size();
        const std::string order = byteOrder.empty() ? (little ? "II" : "MM") : byteOrder;
        out.insert(out.end(), order.begin(), order.end());
        Put(out, 42, 2);
        Put(out, ifd0Offset.value_or(8), 4);

        std::vector<Entry> first = ifd0;
        bool hasPointer = false;
        for (const Entry& e : first)
            hasPointer = hasPointer || e.pointsToExif;
        if (!exif.empty() && autoExifPointer && !hasPointer)
            first.push_back(ExifPointer());

        const std::size_t ifd0At = 8;
        const std::size_t exifAt = ifd0At + DirSize(first);
        std::size_t dataAt = exifAt + (exif.empty() ? 0 : DirSize(exif)) + dataGap;
        Bytes data;
        Bytes dirs;
        WriteDir(dirs, first, exifAt, dataAt, data);
        if (!exif.empty())
            WriteDir(dirs, exif, exifAt, dataAt, data);
        out.insert(out.end(), dirs.begin(), dirs.end());
        out.resize(base + exifAt + (exif.empty() ? 0 : DirSize(exif)) + dataGap, 0);
        out.insert(out.end(), data.begin(), data.end());
        if (out.size() < padTo)
            out.resize(padTo, 0);
        if (truncateTo && *truncateTo < out.size())
            out.resize(*truncateTo);
        return out;
    }

    // Offset (relative to the TIFF header) at which the data area starts.
    std::size_t BaseOffset() const { return prefix.size() + 6; }

private:
    static std::size_t DirSize(const std::vector<Entry>& dir) { return 2 + 12 * dir.size() + 4; }

    void Put(Bytes& out, std::uint64_t v, int size) const {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (little ? i : size - 1 - i);
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }

    void WriteDir(Bytes& dirs, const std::vector<Entry>& dir, std::size_t exifAt,
                  std::size_t& dataAt, Bytes& data) const {
        Put(dirs, dir.size(), 2);
        for (const Entry& e : dir) {
            Put(dirs, e.tag, 2);
            Put(dirs, e.type, 2);
            Put(dirs, e.count, 4);
            if (e.pointsToExif) {
                Put(dirs, exifAt, 4);
                continue;
            }
            if (e.field) {
                Put(dirs, *e.field, 4);
                continue;
            }
            Bytes value;
            for (const auto& [v, size] : e.words)
                Put(value, v, size);
            if (value.size() <= 4) {
                value.resize(4, 0);
                dirs.insert(dirs.end(), value.begin(), value.end());
            } else {
                Put(dirs, dataAt, 4);
                data.insert(data.end(), value.begin(), value.end());
                dataAt += value.size();
            }
        }
        Put(dirs, 0, 4); // next directory: never followed
    }
};

} // namespace fixture
