/*
 * Walks a JPEG's markers from the start-of-image marker, skipping fill bytes and markers without a
 * length, and jumps over each segment by its stored length until an APP1 segment whose content
 * starts with "Exif\0\0" turns up. The walk stops at the scan or end marker. When the bytes run
 * out and `complete` is false, it says how far to read before asking again. With the whole file,
 * running out means not found, except for a cut-short Exif segment.
 */
#include "ExifSegment.h"

#include "ByteView.h"

#include <string_view>

namespace fennaway::exif {
namespace {

constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kStartOfScan = 0xDA; // the image data follows
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::string_view kExifHeader{"Exif\0\0", 6};

bool Standalone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); // TEM, RSTn: no length
}

} // namespace

SegmentSearch FindExifSegment(std::span<const std::uint8_t> head, bool complete) {
    const ByteView bytes(head);
    const auto needMore = [&](std::int64_t needed) {
        SegmentSearch s;
        if (!complete) {
            s.outcome = SegmentSearch::Outcome::NeedMore;
            s.needed = needed;
        }
        return s;
    };
    if (!bytes.Contains(0, 2))
        return needMore(2);
    if (bytes.Byte(0) != 0xFF || bytes.Byte(1) != kStartOfImage)
        return {};
    std::int64_t pos = 2;
    for (;;) {
        // Asks for the marker and its length field together, so the next call can read the length
        // at once.
        if (!bytes.Contains(pos, 2))
            return needMore(pos + 4);
        if (bytes.Byte(pos) != 0xFF)
            return {};
        const std::uint8_t marker = *bytes.Byte(pos + 1); // checked above
        if (marker == 0xFF) {                             // fill byte before a marker
            ++pos;
            continue;
        }
        if (marker == kStartOfScan || marker == kEndOfImage)
            return {};
        if (Standalone(marker)) {
            pos += 2;
            continue;
        }
        if (!bytes.Contains(pos + 2, 2))
            return needMore(pos + 4);
        const auto length =
            static_cast<std::int64_t>(*bytes.Unsigned(pos + 2, 2, false)); // checked above
        // A length counts its own two bytes, so anything below 2 cannot be a segment.
        if (length < 2)
            return {};
        const std::int64_t content = pos + 4;
        if (marker == kApp1 && length >= 2 + static_cast<std::int64_t>(kExifHeader.size())) {
            if (!bytes.Contains(content, static_cast<std::int64_t>(kExifHeader.size())))
                return needMore(content + static_cast<std::int64_t>(kExifHeader.size()));
            if (bytes.Clipped(content, 6).Chars() == kExifHeader) {
                if (!bytes.Contains(content, length - 2) && !complete)
                    return needMore(content + length - 2);
                SegmentSearch s;
                s.outcome = SegmentSearch::Outcome::Found;
                s.offset = content;
                // Only a complete file gets here cut short: the length is what remains after the
                // header.
                s.length =
                    bytes.Contains(content, length - 2) ? length - 2 : bytes.Size() - content;
                return s;
            }
        }
        // Example: a marker at 2 with length 16 has its content at 6, and the next marker is at 6
        // + 14 = 20.
        pos = content + length - 2;
    }
}

} // namespace fennaway::exif
