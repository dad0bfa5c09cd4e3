/*
 * Builds the bytes of an EXIF block. Ifd collects tagged entries whose values are already encoded
 * in one byte order. BuildTiff lays out a TIFF header, the first directory and the Exif
 * sub-directory, with a pointer from the first to the second. App1Segment wraps that TIFF in a
 * JPEG APP1 segment, and InsertAfterSoi splices the segment into a JPEG right after its start
 * marker. All entries must be added before BuildTiff takes the Ifd objects by value; it sorts both
 * directories by tag, so entries may be added in any order.
 */
#include "ExifBlock.h"

#include <algorithm>
#include <stdexcept>

namespace fennaway::tools {

namespace {

// TIFF field type codes written into each entry. The size of one value follows from the type: 1
// byte for ASCII and undefined, 2 for short, 4 for long and 8 for the two rational types.
constexpr std::uint16_t kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7,
                        kSRational = 10;
// Tag of the entry in the first directory that holds the byte offset of the Exif sub-directory.
constexpr std::uint16_t kExifOffsetTag = 34665;

// Appends the low `size` bytes of value, lowest byte first for Little and highest first for Big;
// bits above `size` bytes are dropped. For 0x1234 with size 2, Little gives 34 12 and Big gives 12
// 34.
void PutOrdered(std::vector<std::uint8_t>& out, ByteOrder order, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        const int shift = order == ByteOrder::Little ? 8 * i : 8 * (size - 1 - i);
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

} // namespace

// Encodes in the directory's own order, so callers must give BuildTiff the same order they gave
// each Ifd, or the values will read wrongly against the header.
void Ifd::Put(std::vector<std::uint8_t>& out, std::uint32_t value, int size) const {
    PutOrdered(out, order_, value, size);
}

void Ifd::Add(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
              std::vector<std::uint8_t> data) {
    entries_.push_back({tag, type, count, std::move(data)});
}

// The count includes the appended NUL, so "K-7" gives count 4 and still fits inline in the entry's
// value field.
void Ifd::Ascii(std::uint16_t tag, std::string_view text) {
    std::vector<std::uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    const auto count = static_cast<std::uint32_t>(data.size());
    Add(tag, kAscii, count, std::move(data));
}

void Ifd::Short(std::uint16_t tag, std::uint16_t value) {
    std::vector<std::uint8_t> data;
    Put(data, value, 2);
    Add(tag, kShort, 1, std::move(data));
}

void Ifd::Long(std::uint16_t tag, std::uint32_t value) {
    std::vector<std::uint8_t> data;
    Put(data, value, 4);
    Add(tag, kLong, 1, std::move(data));
}

// One rational is two longs, numerator first, so its 8 bytes never fit inline and always go to the
// data area after the directory.
void Ifd::Rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
    std::vector<std::uint8_t> data;
    Put(data, numerator, 4);
    Put(data, denominator, 4);
    Add(tag, kRational, 1, std::move(data));
}

// Signed values are stored as their two's-complement bit pattern, so -1 becomes FF FF FF FF in
// either order.
void Ifd::SRational(std::uint16_t tag, std::int32_t numerator, std::int32_t denominator) {
    std::vector<std::uint8_t> data;
    Put(data, static_cast<std::uint32_t>(numerator), 4);
    Put(data, static_cast<std::uint32_t>(denominator), 4);
    Add(tag, kSRational, 1, std::move(data));
}

// The count is the byte length, so an empty vector gives a zero count and four zero value bytes.
void Ifd::Undefined(std::uint16_t tag, std::vector<std::uint8_t> bytes) {
    const auto count = static_cast<std::uint32_t>(bytes.size());
    Add(tag, kUndefined, count, std::move(bytes));
}

std::vector<std::uint8_t> BuildTiff(ByteOrder order, Ifd ifd0, Ifd exif,
                                    std::uint32_t exifOffsetOverride) {
    // The ExifOffset value is patched once the Exif directory's place is known.
    ifd0.Long(kExifOffsetTag, 0);

    // Readers expect directory entries in ascending tag order; stable_sort keeps duplicate tags in
    // the order they were added.
    auto sortByTag = [](Ifd& ifd) {
        std::stable_sort(ifd.entries_.begin(), ifd.entries_.end(),
                         [](const auto& a, const auto& b) { return a.tag < b.tag; });
    };
    sortByTag(ifd0);
    sortByTag(exif);

    std::vector<std::uint8_t> out;
    // II or MM tells readers the byte order; then come the magic 42 and the offset 8 of the first
    // directory, which starts right after this 8-byte header.
    out.push_back(order == ByteOrder::Little ? 'I' : 'M');
    out.push_back(order == ByteOrder::Little ? 'I' : 'M');
    PutOrdered(out, order, 42, 2);
    PutOrdered(out, order, 8, 4);

    std::size_t exifOffsetField = 0;
    auto write = [&](const Ifd& ifd) {
        const std::size_t start = out.size();
        const std::size_t count = ifd.entries_.size();
        // Values longer than four bytes go after the count, the 12-byte entries and the 4-byte
        // next-directory link. For the first directory, with 10 entries at offset 8, this is 8 + 2
        // + 120 + 4 = 134.
        std::size_t dataAt = start + 2 + 12 * count + 4;
        PutOrdered(out, order, static_cast<std::uint32_t>(count), 2);
        std::vector<std::uint8_t> data;
        for (const auto& e : ifd.entries_) {
            PutOrdered(out, order, e.tag, 2);
            PutOrdered(out, order, e.type, 2);
            PutOrdered(out, order, e.count, 4);
            if (e.tag == kExifOffsetTag) {
                // Position of this entry's 4-byte value field, kept so the real sub-directory
                // offset can be written there once the second directory's place is known.
                exifOffsetField = out.size();
            }
            // Short values sit left-justified in the value field, zero-padded to four bytes; a
            // single short of value 1 in big order becomes 00 01 00 00.
            if (e.data.size() <= 4) {
                std::vector<std::uint8_t> field = e.data;
                field.resize(4, 0);
                out.insert(out.end(), field.begin(), field.end());
            } else {
                // Offsets count from the first byte of out, which is the TIFF header.
                PutOrdered(out, order, static_cast<std::uint32_t>(dataAt + data.size()), 4);
                data.insert(data.end(), e.data.begin(), e.data.end());
                if (data.size() % 2 != 0) {
                    data.push_back(0); // keep offsets word-aligned, as TIFF asks
                }
            }
        }
        PutOrdered(out, order, 0, 4); // no next directory
        out.insert(out.end(), data.begin(), data.end());
    };

    write(ifd0);
    // Taken after the first directory and its data area are appended, so this is where the Exif
    // directory begins. The header and entry tables have even length and each value is padded, so
    // this start is even too.
    const auto exifAt = static_cast<std::uint32_t>(out.size());
    write(exif);

    std::vector<std::uint8_t> patch;
    // A non-zero override replaces the computed offset; zero means the real one is written.
    PutOrdered(patch, order, exifOffsetOverride != 0 ? exifOffsetOverride : exifAt, 4);
    // Overwrites the zero placeholder in place. exifOffsetField is always set, because ifd0
    // received the ExifOffset entry at the top of this function.
    std::copy(patch.begin(), patch.end(),
              out.begin() + static_cast<std::ptrdiff_t>(exifOffsetField));
    return out;
}

std::vector<std::uint8_t> App1Segment(const std::vector<std::uint8_t>& tiff) {
    // The segment length counts its own two length bytes, the six-byte Exif identifier and the
    // TIFF, but not the two marker bytes. A 500-byte TIFF gives 508, written high byte first as 01
    // FC, and 510 bytes out.
    const std::size_t length = 2 + 6 + tiff.size();
    if (length > 0xFFFF) {
        throw std::length_error("EXIF block too large for one APP1 segment");
    }
    std::vector<std::uint8_t> out;
    out.reserve(2 + length);
    for (const int byte :
         std::initializer_list<int>{0xFF, 0xE1, static_cast<int>(length >> 8),
                                    static_cast<int>(length & 0xFF), 'E', 'x', 'i', 'f', 0, 0}) {
        out.push_back(static_cast<std::uint8_t>(byte));
    }
    out.insert(out.end(), tiff.begin(), tiff.end());
    return out;
}

std::vector<std::uint8_t> InsertAfterSoi(const std::vector<std::uint8_t>& jpeg,
                                         const std::vector<std::uint8_t>& app1) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
        return {};
    }
    std::size_t rest = 2;
    // JPEG segment lengths include their own two bytes, so skipping an APP0 means jumping the
    // marker plus that length: an APP0 of length 16 gives rest 20.
    if (jpeg[2] == 0xFF && jpeg[3] == 0xE0 && jpeg.size() >= 6) {
        rest = 4 + (static_cast<std::size_t>(jpeg[4]) << 8 | jpeg[5]);
    }
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), app1.begin(), app1.end());
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(rest), jpeg.end());
    return out;
}

} // namespace fennaway::tools
