#pragma once

#include <cstdint>
#include <span>

namespace fennaway::exif {

// Where a JPEG's Exif segment lies in the first bytes of its file.
struct SegmentSearch {
    enum class Outcome {
        Found,    // `offset` and `length`: the segment's content, from "Exif\0\0" on
        NotFound, // not a JPEG, or no Exif segment before the image data
        NeedMore, // the walk goes on past the bytes given: read `needed` bytes and ask again
    } outcome = Outcome::NotFound;
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::int64_t needed = 0;
};

// Walks the markers of `head`, the first bytes of a file (`complete`: the whole file), from
// the start-of-image marker up to the start of the image data, for the first APP1 segment
// that holds "Exif\0\0". A segment cut short by the file's end is found with the bytes
// there are.
SegmentSearch FindExifSegment(std::span<const std::uint8_t> head, bool complete);

} // namespace fennaway::exif
