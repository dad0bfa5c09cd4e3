// Finding a JPEG's Exif segment by its markers, and reading all of it.
#include "ReaderHelpers.h"

#include "exif/ExifSegment.h"

#include <gtest/gtest.h>

namespace {

using namespace fixture;
using fennaway::exif::FindExifSegment;
using fennaway::exif::SegmentSearch;

// A marker segment: FF, the marker, the length (its own two bytes included), the content.
Bytes Segment(std::uint8_t marker, const Bytes& content) {
    // The length counts its own two bytes, so 10 bytes of content give length 12, written as 00 0C
    // in big-endian order.
    const std::size_t length = content.size() + 2;
    Bytes out = {0xFF, marker, static_cast<std::uint8_t>(length >> 8),
                 static_cast<std::uint8_t>(length & 0xFF)};
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kSoi = {0xFF, 0xD8};
// A scan segment followed by 100 bytes of data; the walk must stop there.
const Bytes kScanAndData = Join({Segment(0xDA, Bytes(10, 0)), Bytes(100, 0x55)});

// "Exif\0\0" and the TIFF data of `blob`.
Bytes ExifContent(Blob blob) {
    // Clearing the prefix leaves only "Exif\0\0" and the TIFF data, which then become the APP1
    // content.
    blob.prefix.clear();
    return blob.Build();
}

Bytes Xmp(std::size_t size) {
    Bytes b = {'h', 't', 't', 'p', ':', '/', '/'};
    b.resize(size, 'x');
    return b;
}

TEST(ExifSegment, FoundByWalkingTheMarkers) {
    Blob blob;
    blob.ifd0 = {Ascii(271, "Canon")};
    const Bytes exif = ExifContent(blob);
    const auto size = static_cast<std::int64_t>(exif.size());
    using O = SegmentSearch::Outcome;
    struct Case {
        const char* what;
        Bytes file;
        bool complete;
        O outcome;
        std::int64_t offset; // or, for NeedMore, the bytes needed
        std::int64_t length;
    };
    const Bytes afterXmp =
        Join({kSoi, Segment(0xE1, Xmp(5000)), Segment(0xE1, exif), kScanAndData});
    const Bytes whole = Join({kSoi, Segment(0xE1, exif), kScanAndData});
    // Offsets count from the file's start to the Exif content. After the XMP segment that is 2 for
    // the SOI, 5004 for the XMP segment and 4 for the Exif segment's header, so 5010. A complete
    // file cut to 40 bytes gives length 34, the bytes left after offset 6. An incomplete buffer
    // asks for the bytes the walk must reach next: 5010 to read past the XMP segment, or 6 + size
    // to hold the whole Exif segment.
    const std::vector<Case> cases = {
        {"first segment", whole, true, O::Found, 6, size},
        {"after an XMP segment", afterXmp, true, O::Found, 2 + 5004 + 4, size},
        {"after JFIF and fill bytes",
         Join({kSoi, Segment(0xE0, Bytes(14, 1)), Bytes{0xFF, 0xFF}, Segment(0xE1, exif)}), true,
         O::Found, 2 + 18 + 2 + 4, size},
        {"after one fill byte", Join({kSoi, Bytes{0xFF}, Segment(0xE1, exif)}), true, O::Found,
         2 + 1 + 4, size},
        {"after markers without a length",
         Join({kSoi, Bytes{0xFF, 0xD0, 0xFF, 0xD7, 0xFF, 0x01}, Segment(0xE1, exif)}), true,
         O::Found, 2 + 6 + 4, size},
        {"only after the image data", Join({kSoi, kScanAndData, Segment(0xE1, exif)}), true,
         O::NotFound, 0, 0},
        {"not a JPEG", Join({Bytes{'x', 'y'}, Segment(0xE1, exif)}), true, O::NotFound, 0, 0},
        {"a length below 2", Join({kSoi, Bytes{0xFF, 0xE1, 0, 1}, exif}), true, O::NotFound, 0, 0},
        {"no marker where one must be", Join({kSoi, Bytes{0x00, 0xE1}}), true, O::NotFound, 0, 0},
        {"cut by the file's end", Bytes(whole.begin(), whole.begin() + 40), true, O::Found, 6, 34},
        {"the walk goes past the bytes read", Bytes(afterXmp.begin(), afterXmp.begin() + 4096),
         false, O::NeedMore, 5006 + 4, 0},
        {"the segment goes past the bytes read", Bytes(whole.begin(), whole.begin() + 40), false,
         O::NeedMore, 6 + size, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument says whether the buffer is the whole file; only then may a cut
        // segment be reported as found.
        const SegmentSearch s = FindExifSegment(c.file, c.complete);
        EXPECT_EQ(s.outcome, c.outcome);
        if (c.outcome == O::Found) {
            EXPECT_EQ(s.offset, c.offset);
            EXPECT_EQ(s.length, c.length);
        } else if (c.outcome == O::NeedMore) {
            EXPECT_EQ(s.needed, c.offset);
        }
    }
}

// The whole segment is parsed wherever it lies before the image data; a file without one is
// read as without the option, so the option never loses rows.
TEST(ExifSegment, ReaderReadsTheWholeSegment) {
    TempDir dir;
    Blob near;
    near.ifd0 = {Ascii(271, "Canon")};
    Blob far; // a value that lies past the file's first 4096 bytes
    far.ifd0 = {Ascii(270, std::string(5000, 'd')), Rational(282, 72, 1)};
    Blob outside; // an entry that points past the segment's end
    // Value field 60000 points past the segment's end.
    outside.ifd0 = {Field(282, 5, 1, 60000)};
    const std::string afterXmp = dir.Write(
        "xmp.jpg",
        Join({kSoi, Segment(0xE1, Xmp(5000)), Segment(0xE1, ExifContent(near)), kScanAndData}));
    const std::string longValue =
        dir.Write("far.jpg", Join({kSoi, Segment(0xE1, ExifContent(far)), kScanAndData}));
    const std::string pointsOut =
        dir.Write("out.jpg", Join({kSoi, Segment(0xE1, ExifContent(outside)), Bytes(70000, 0)}));
    Blob bare = near; // no JPEG markers, only the "Exif" text in the first 4096 bytes
    // Without an SOI the segment search finds nothing, and the reader falls back to the plain
    // window, so both settings list the same row.
    bare.prefix = {'j', 'u', 'n', 'k'};
    const std::string notJpeg = dir.Write("raw.bin", bare.Build());
    const std::string none = dir.Write("none.jpg", Join({kSoi, kScanAndData}));

    struct Case {
        std::string path;
        std::string window;  // outcome without the option
        std::string segment; // with it
    };
    const std::string made = "Make: Canon\r\n";
    for (const Case& c :
         {Case{afterXmp, "File is not in EXIF format.", made},
          Case{longValue, "error: Data lies outside the first 4096 bytes of the file.",
               "ImageDescription: " + std::string(5000, 'd') + "\r\nXResolution: 72.0\r\n"},
          Case{pointsOut, "error: Data lies outside the first 4096 bytes of the file.",
               "error: Data lies outside the Exif segment."},
          Case{notJpeg, made, made},
          Case{none, "File is not in EXIF format.", "File is not in EXIF format."}}) {
        SCOPED_TRACE(c.path);
        // Each file is read with a fresh reader, once without the whole-segment option and once
        // with it.
        for (const bool whole : {false, true}) {
            ExifReader reader = PlainReader();
            reader.SetWholeExifSegment(whole);
            const std::optional<ExifError> failure = reader.Read(c.path);
            // A failure is shown as "error: " plus its description; otherwise the listing is
            // compared.
            const std::string got =
                failure ? "error: " + failure->Description() : ListingOf(reader);
            EXPECT_EQ(got, whole ? c.segment : c.window) << (whole ? "whole segment" : "window");
        }
    }
}

} // namespace
