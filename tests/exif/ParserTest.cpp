// Finding the block, walking IFD0 and the Exif sub-directory, and every cause of a failed read.
#include "ReaderHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace fixture;

// The description every test expects when an offset, a table or a value falls past the first 4096
// bytes of the input.
const char* const kOutside = "Data lies outside the first 4096 bytes of the file.";

// A blob whose IFD0 holds only Make and Model. Read on its own, it lists "Make: Canon\r\nModel:
// EOS\r\n", and the other tests extend it from there.
Blob MakeModel() {
    Blob blob;
    blob.ifd0 = {Ascii(271, "Canon"), Ascii(272, "EOS")};
    return blob;
}

// Tag 256 has no name, so it is listed as "Tag #256". Build adds the ExifOffset entry after the
// given ones and puts the Exif directory right after IFD0's table: 8 header bytes + 2 count bytes
// + 4 entries × 12 + 4 next-offset bytes = 62.
TEST(Parser, ListsIfd0ThenExifInFileOrder) {
    Blob blob = MakeModel();
    blob.ifd0.push_back(Short(256, 640)); // no dictionary name
    blob.exif = {Rational(33434, 1, 60), Undefined(36864, "0230")};
    const Outcome out = Read(blob.Build());
    ASSERT_EQ(out.state, ParseState::Parsed);
    EXPECT_EQ(out.list, "Make: Canon\r\nModel: EOS\r\nTag #256: 640\r\nExifOffset: 62\r\n"
                        "ExposureTime: 60\r\nExifVersion: 2.30\r\n");
}

// The marker must lie wholly inside the first 4096 bytes. A prefix of 4092 bytes makes it start at
// 4092 and run past 4095, so it counts as absent, just like a marker that starts at 4096. Bytes
// before the marker and a near-miss such as "ExifX" do not stop the search.
TEST(Parser, MarkerSearch) {
    const Bytes good = MakeModel().Build();
    struct C {
        const char* name;
        Bytes prefix;
        ParseState state;
    };
    const std::vector<C> cases = {
        {"NoApp1Needed", Bytes{'a', 'b', 'c'}, ParseState::Parsed},
        {"NoPrefix", Bytes{}, ParseState::Parsed},
        {"ExifWithoutNulIgnored", Bytes{'E', 'x', 'i', 'f', 'X'}, ParseState::Parsed},
        {"MarkerStraddlesWindowEnd", Bytes(4092, 'z'), ParseState::NotExif},
        {"MarkerAfterWindow", Bytes(4096, 'z'), ParseState::NotExif},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.prefix;
        bytes.insert(bytes.end(), good.begin() + 6, good.end()); // without the SOI/APP1 prefix
        const Outcome out = Read(bytes);
        EXPECT_EQ(out.state, c.state);
        if (c.state == ParseState::Parsed)
            EXPECT_EQ(out.list, "Make: Canon\r\nModel: EOS\r\n");
        else
            EXPECT_EQ(out.list, "File is not in EXIF format.");
    }
}

// The second blob is put in front, so its marker comes first and only its Make is listed; the
// later, complete block is never looked at.
TEST(Parser, FirstMarkerWins) {
    Blob second;
    second.ifd0 = {Ascii(271, "Second")};
    Bytes bytes = MakeModel().Build();
    const Bytes more = second.Build();
    bytes.insert(bytes.begin(), more.begin(), more.end());
    EXPECT_EQ(Read(bytes).list, "Make: Second\r\n");
}

// The marker at 4090..4095 is found inside the window, but the header after it is not. The read
// therefore fails with kOutside instead of reporting NotExif, unlike the straddling case in
// MarkerSearch.
TEST(Parser, MarkerAtWindowEndFails) {
    Bytes bytes(4098, 'z');
    std::memcpy(&bytes[4090], "Exif\0\0II", 8);
    const Outcome out = Read(bytes);
    EXPECT_EQ(out.state, ParseState::Failed);
    EXPECT_EQ(out.error, kOutside);
}

// Only "II" reads as little-endian; "MM", "XY" and the wrong-case "iI" all read big-endian. Build
// writes the numbers in the order `little` gives, so the list matches each time.
TEST(Parser, ByteOrderMark) {
    for (const char* order : {"II", "MM", "XY", "iI"}) {
        Blob blob = MakeModel();
        blob.byteOrder = order;
        blob.little = std::string(order) == "II";
        blob.ifd0.push_back(Short(274, 3));
        ExifReader reader = PlainReader();
        const Outcome out = Read(reader, blob.Build());
        EXPECT_EQ(out.list, "Make: Canon\r\nModel: EOS\r\nOrientation: 3\r\n") << order;
        EXPECT_EQ(reader.IntelByteAlignment(), blob.little) << order;
    }
}

// An IFD0 with a count of 0 is a successful parse with nothing to list, not a failure.
TEST(Parser, EmptyIfd0ListsNothing) {
    const Outcome out = Read(Blob{}.Build());
    EXPECT_EQ(out.state, ParseState::Parsed);
    EXPECT_EQ(out.list, "");
}

// The padding puts zero bytes at offset 200, so the Exif directory there reads a count of 0 and
// adds no entries.
TEST(Parser, EmptyExifDirectory) {
    Blob blob = MakeModel();
    blob.ifd0.push_back(Long(34665, 200)); // zero filler there: a count of 0
    blob.padTo = 400;
    EXPECT_EQ(Read(blob.Build()).list, "Make: Canon\r\nModel: EOS\r\nExifOffset: 200\r\n");
}

// With two pointers in IFD0, the last one decides. A later 0 cancels the earlier pointer to 50 (8
// + 2 + 3 × 12 + 4). In the second blob, a later valid pointer at 38 (8 + 2 + 2 × 12 + 4) saves an
// earlier 4000 that would otherwise fail as in ExifOffsetPastWindow.
TEST(Parser, LaterExifOffsetDecides) {
    Blob blob;
    blob.exif = {Ascii(36867, "2021:08:31 10:00:00")};
    blob.ifd0 = {Ascii(271, "Canon"), ExifPointer(), Long(34665, 0)};
    // the later pointer of 0 means: no sub-directory
    EXPECT_EQ(Read(blob.Build()).list, "Make: Canon\r\nExifOffset: 50\r\nExifOffset: 0\r\n");

    Blob later;
    later.exif = {Ascii(36867, "2021:08:31 10:00:00")};
    later.ifd0 = {Long(34665, 4000), ExifPointer()};
    const Outcome out = Read(later.Build());
    EXPECT_EQ(out.state, ParseState::Parsed);
    EXPECT_EQ(out.list, "ExifOffset: 4000\r\nExifOffset: 38\r\n"
                        "DateTimeOriginal: 2021:08:31 10:00:00\r\n");
}

TEST(Parser, ExifOffsetReadFromText) {
    // A big-endian inline SHORT pointer: its raw field is the offset times 65536, its text is not.
    Blob blob;
    blob.little = false;
    blob.exif = {Short(41729, 1)};
    Entry pointer = ExifPointer();
    blob.ifd0 = {Ascii(271, "Canon"), pointer};
    Bytes bytes = blob.Build();
    // type is the second IFD0 entry's type field: header 8, count 2, first entry 12, then the
    // 2-byte tag. Big-endian, its count is at +2..+5 and its value field at +6..+9, which these
    // writes set to 00 26 00 00.
    const std::size_t type = blob.BaseOffset() + 8 + 2 + 12 + 2;
    bytes[type + 1] = 3; // LONG -> SHORT; the 2-byte value 0 is followed by the offset 0x0032
    bytes[type + 9] = 0;
    bytes[type + 8] = 0;
    bytes[type + 6] = 0;
    bytes[type + 7] = 38; // after IFD0's 2 entries
    const Outcome out = Read(bytes);
    EXPECT_EQ(out.list, "Make: Canon\r\nExifOffset: 38\r\nSceneType: 1\r\n");

    // Texts that do not start with a number give no sub-directory.
    Blob text;
    // Both entries are still listed with their text as stored; only the jump to a sub-directory is
    // dropped.
    text.ifd0 = {Ascii(34665, "x50"), Ascii(34665, "  ")};
    EXPECT_EQ(Read(text.Build()).list, "ExifOffset: x50\r\nExifOffset:   \r\n");
}

// Tag 34853 is listed as "Tag #34853" and tag 40965 by its name, each with its raw value; neither
// offset is treated as a directory.
TEST(Parser, PointersOfOtherDirectoriesListedNotFollowed) {
    Blob blob;
    blob.ifd0 = {Ascii(271, "Canon"), Long(34853, 20)};
    blob.exif = {Long(40965, 30)};
    const Outcome out = Read(blob.Build());
    EXPECT_EQ(out.list, "Make: Canon\r\nTag #34853: 20\r\nExifOffset: 50\r\n"
                        "ExifInteroperabilityOffset: 30\r\n");
}

// make builds the bytes only when the loop reaches the case, and description is the text the
// failure must carry.
struct FailCase {
    const char* name;
    std::function<Bytes()> make;
    std::string description;
};

// Every case ends in Failed with error 1 and hides the listing behind "Could not open the file.".
// The entry cap counts all directories together and is checked before the table's bounds. Exif
// sits at offset 50 after IFD0's 3 entries, so a little-endian count of 0x7FFE gives 32766 + 3 =
// 32769, which trips the cap, while 0x7FFC gives exactly 32767 and then fails on the table's
// bounds. An IFD0 count of 0xFFFF trips the cap before its table is ever checked.
TEST(Parser, FailureCauses) {
    const std::vector<FailCase> cases = {
        {"EmptyWindow", [] { return Bytes{}; }, "File not found."},
        {"Ifd0OffsetOutside",
         [] {
             Blob b = MakeModel();
             b.ifd0Offset = 5000;
             return b.Build();
         },
         kOutside},
        {"Ifd0Offset31Bits",
         [] {
             Blob b = MakeModel();
             b.ifd0Offset = 0x80000000u;
             return b.Build();
         },
         "A directory offset does not fit in 31 bits."},
        {"Ifd0OffsetPastShortFile",
         [] {
             Blob b;
             b.ifd0Offset = 8;
             Bytes bytes = b.Build();
             bytes.resize(b.BaseOffset() + 9); // the count's second byte is missing
             return bytes;
         },
         kOutside},
        {"EntryTablePastWindow",
         [] {
             Blob b;
             for (int i = 0; i < 340; ++i)
                 b.ifd0.push_back(Short(256, 1));
             return b.Build(); // 12 + 8 + 2 + 340 * 12 > 4096
         },
         kOutside},
        {"ExifOffsetPastWindow",
         [] {
             Blob b = MakeModel();
             b.ifd0.push_back(Long(34665, 4090));
             return b.Build();
         },
         kOutside},
        {"ExifOffset32Bits",
         [] {
             Blob b = MakeModel();
             b.ifd0.push_back(Long(34665, 0x80000000u));
             return b.Build();
         },
         "A directory offset does not fit in 31 bits."},
        {"TooManyEntries",
         [] {
             Blob b = MakeModel();
             b.exif = {Short(41729, 1)};
             Bytes bytes = b.Build();
             bytes[b.BaseOffset() + 50] = 0xFE; // 32766 entries + 3 before = 32769
             bytes[b.BaseOffset() + 51] = 0x7F;
             return bytes;
         },
         "The directories hold more than 32767 entries."},
        {"EntriesUpToTheLimitThenOutside",
         [] {
             Blob b = MakeModel();
             b.exif = {Short(41729, 1)};
             Bytes bytes = b.Build();
             bytes[b.BaseOffset() + 50] = 0xFC; // 32764 + 3 = 32767: allowed, then outside
             bytes[b.BaseOffset() + 51] = 0x7F;
             return bytes;
         },
         kOutside},
        {"Ifd0CountHuge",
         [] {
             Blob b;
             Bytes bytes = b.Build();
             bytes[b.BaseOffset() + 8] = 0xFF;
             bytes[b.BaseOffset() + 9] = 0xFF;
             return bytes;
         },
         "The directories hold more than 32767 entries."},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Read(c.make());
        EXPECT_EQ(out.state, ParseState::Failed);
        EXPECT_EQ(out.error, c.description);
        EXPECT_EQ(out.list, "Could not open the file.");
    }
}

// Every prefix of a rich blob reads without harm into one of the three states.
TEST(Parser, EveryTruncation) {
    // WhitePoint with two rationals and Exif values of four types, so that cuts fall inside many
    // kinds of entries and out-of-line data.
    Blob blob = MakeModel();
    blob.ifd0.push_back(Rationals(318, 5, {{313, 1000}, {329, 1000}}));
    blob.exif = {Rational(33434, 1, 60), SRational(37377, 691, 100), Undefined(37500, "Nikon\1\2"),
                 Undefined(37121, std::string("\1\2\3\0", 4))};
    const Bytes full = blob.Build();
    // The marker's five bytes end here. Any cut shorter than this hides the marker, so the read
    // gives NotExif; any longer cut finds it and must give Failed or Parsed.
    const std::size_t markerEnd = blob.prefix.size() + 5;
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const Outcome out = Read(Bytes(full.begin(), full.begin() + static_cast<long>(n)));
        if (n == 0)
            EXPECT_EQ(out.error, "File not found.");
        else if (n < markerEnd)
            EXPECT_EQ(out.state, ParseState::NotExif) << n;
        else if (n == full.size())
            EXPECT_EQ(out.state, ParseState::Parsed);
        else
            EXPECT_NE(out.state, ParseState::NotExif) << n;
    }
}

} // namespace
