#pragma once

// A small TIFF/EXIF writer: IFD0 plus the Exif sub-directory, enough for sample photos.

#include <cstdint>
#include <string_view>
#include <vector>

namespace fennaway::tools {

enum class ByteOrder { Little, Big };

class Ifd {
public:
    explicit Ifd(ByteOrder order) : order_(order) {}

    void Ascii(std::uint16_t tag, std::string_view text); // a NUL is appended
    void Short(std::uint16_t tag, std::uint16_t value);
    void Long(std::uint16_t tag, std::uint32_t value);
    void Rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator);
    void SRational(std::uint16_t tag, std::int32_t numerator, std::int32_t denominator);
    void Undefined(std::uint16_t tag, std::vector<std::uint8_t> bytes);

private:
    friend std::vector<std::uint8_t> BuildTiff(ByteOrder, Ifd, Ifd, std::uint32_t);

    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        std::vector<std::uint8_t> data; // already in the file's byte order
    };
    void Add(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
             std::vector<std::uint8_t> data);
    void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int size) const;

    ByteOrder order_;
    std::vector<Entry> entries_;
};

// The TIFF structure: header, IFD0 (with an ExifOffset entry added), the Exif sub-directory.
// A non-zero `exifOffsetOverride` is written as the ExifOffset value instead of the true one.
std::vector<std::uint8_t> BuildTiff(ByteOrder order, Ifd ifd0, Ifd exif,
                                    std::uint32_t exifOffsetOverride = 0);

// The APP1 segment "Exif\0\0" + TIFF, marker and length included.
std::vector<std::uint8_t> App1Segment(const std::vector<std::uint8_t>& tiff);

// The JPEG with `app1` right after SOI; a JFIF APP0 that follows SOI is dropped, because
// EXIF wants APP1 first. Returns an empty vector when `jpeg` does not start with SOI.
std::vector<std::uint8_t> InsertAfterSoi(const std::vector<std::uint8_t>& jpeg,
                                         const std::vector<std::uint8_t>& app1);

} // namespace fennaway::tools
