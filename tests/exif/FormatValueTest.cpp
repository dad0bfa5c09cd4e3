// Every value type and per-tag presentation, in both byte orders.
#include "ReaderHelpers.h"
#include "exif/TagTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace fixture;

// One parameterised case: a single entry for the blob, the text its listing line must end with,
// and, when set, what TagValue must return for the tag.
struct Case {
    const char* name;
    Entry entry;
    std::string text;                  // expected Text
    std::optional<std::int32_t> value; // expected TagValue result, when it is fixed
};

// Entries of the Exif sub-directory are put there; the rest into IFD0.
bool InExifDir(std::uint16_t tag) {
    // Tags from 33434 up go into the Exif sub-directory, except 33432, which stays in IFD0; so the
    // 33432 ASCII cases are listed from IFD0, while ExposureTime (33434) lands in the
    // sub-directory.
    return tag >= 33434 && tag != 33432;
}

// A function-local static is built on its first call, so the test body, the range in the
// instantiation and the name generator all index one vector, whatever order the statics are set up
// in.
const std::vector<Case>& Cases() {
    // Rounded tags keep one decimal, half up: 1/4 is 0.25, shown as 0.3 with TagValue 0, and 28/10
    // is shown as 2.8 with TagValue 3. ExposureTime shows the reciprocal, so 1/250 is shown as
    // 250. ShutterSpeed 691/100 is shown as 120, matching 2 to the power 6.91, about 120.3. A
    // pattern that cannot show its value, such as 100000/1, falls back to the plain fraction.
    static const std::vector<Case> cases = {
        // ASCII
        {"AsciiInline", Ascii(271, "abc"), "abc", std::nullopt},
        {"AsciiOffset", Ascii(272, "Canon EOS 40D"), "Canon EOS 40D", std::nullopt},
        {"AsciiNulFiller", Bytes1(305, 2, std::string("ab\0\0", 4)), "ab", std::nullopt},
        {"AsciiNulInside", Bytes1(270, 2, std::string("a\0b\0c\0", 6)), "abc", std::nullopt},
        {"AsciiDateWithColons", Ascii(306, "2021:08:31 10:00:00"), "2021:08:31 10:00:00",
         std::nullopt},
        {"AsciiBeyondWindow", Field(270, 2, 20, 5000), "", 5000},
        {"AsciiUtf8Kept", Ascii(33432, "Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xC3\xA9 \xE2\x82\xAC",
         std::nullopt},
        {"AsciiCp1252", Ascii(33432, "Caf\xE9 \x80 \x92"), "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x99",
         std::nullopt},
        {"AsciiCp1252Undefined", Ascii(270, "x\x81\x8D\x8F\x90\x9Dy"),
         "x\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9Dy", std::nullopt},
        {"AsciiCrLfKept", Ascii(270, "line1\r\nline2"), "line1\r\nline2", std::nullopt},
        {"UserComment", Undefined(37510, std::string("ASCII\0\0\0Hello", 13)), "ASCIIHello",
         std::nullopt},
        // NULs in runs longer than a word, around words without any, and in Windows-1252 text
        {"UserCommentNulRuns",
         Undefined(37510, std::string("abcdefgh\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0ij\0k", 28)),
         "abcdefghijk", std::nullopt},
        // Whole ASCII words before the first byte above 127: UTF-8 kept, else all Windows-1252
        {"AsciiWordsThenUtf8", Ascii(270, "abcdefghijklmnop\xC3\xA9"), "abcdefghijklmnop\xC3\xA9",
         std::nullopt},
        {"AsciiWordsThenCp1252", Ascii(270, std::string("abcdefgh\0ijklmno\xE9", 17)),
         "abcdefghijklmno\xC3\xA9", std::nullopt},
        {"UserCommentCp1252Nuls",
         Undefined(37510, std::string("Caf\xE9\0\0\0\0\0\0\0\0\0\0\x80!", 16)),
         "Caf\xC3\xA9\xE2\x82\xAC!", std::nullopt},
        // Integers: the first value only
        {"ByteMax", Ints(41729, 1, {255}), "255", std::nullopt},
        {"ShortCount3", Ints(34855, 3, {100, 200, 300}), "100", std::nullopt},
        {"LongMax", Long(40962, 4294967295u), "4294967295", std::nullopt},
        {"SByteMinusOne", Ints(37383, 6, {0xFF}), "-1", std::nullopt},
        {"SShortMinusOne", Ints(37384, 8, {0xFFFF}), "-1", std::nullopt},
        {"SLongMin", Ints(37385, 9, {0x80000000u}), "-2147483648", std::nullopt},
        {"FloatBitPattern", Ints(41493, 11, {0x3F800000u}), "1065353216", std::nullopt},
        {"DoubleBitPattern", Ints(41493, 12, {0x3FF0000000000000ull}), "4607182418800017408",
         std::nullopt},
        {"DoubleAllOnes", Ints(41493, 12, {0xFFFFFFFFFFFFFFFFull}), "18446744073709551615",
         std::nullopt},
        {"TypeZero", Field(41495, 0, 1, 7), "", 7},
        // RATIONAL, per-tag patterns
        {"XResolution", Rational(282, 72, 1), "72.0", 72},
        {"YResolutionHalfUp", Rational(283, 1, 4), "0.3", 0},
        {"FNumber", Rational(33437, 28, 10), "2.8", 3},
        {"FNumberDecimalHalf", Rational(33437, 15, 100), "0.2", 0},
        {"FocalLength", Rational(37386, 50, 1), "50.0", 50},
        {"SubjectDistance", Rational(37382, 3, 2), "1.5", 2},
        {"FocalPlaneX", Rational(41486, 2000, 3), "666.7", 667},
        {"FocalPlaneY", Rational(41487, 5, 2), "2.5", 2},
        {"FNumberCount2UsesFirst", Rationals(33437, 5, {{56, 10}, {1, 1}}), "5.6", 6},
        {"ExposureTime250", Rational(33434, 1, 250), "250", 0},
        {"ExposureTimeTwoSeconds", Rational(33434, 2, 1), "1", 2},
        {"ExposureTimeThird", Rational(33434, 10, 300), "30", 0},
        {"ApertureValue", Rational(37378, 497, 100), "5.6", 5},
        {"MaxApertureValue", Rational(37381, 2, 1), "2.0", 2},
        {"GenericRational", Rational(37122, 2, 1), "2/1", 2},
        {"WhitePoint", Rationals(318, 5, {{313, 1000}, {329, 1000}}), "0.313/0.329", std::nullopt},
        {"Chromaticities", Rationals(319, 5, {{1, 2000}, {2, 3}, {64, 100}}), "0.001/0.667/0.640",
         std::nullopt},
        // Zero denominators: the plain text, never a failure
        {"XResolutionZeroDen", Rational(282, 72, 0), "72/0", std::nullopt},
        {"ExposureTimeZeroDen", Rational(33434, 1, 0), "1/0", std::nullopt},
        {"ApertureZeroDen", Rational(37378, 0, 0), "0/0", std::nullopt},
        {"GenericZeroDen", Rational(37122, 5, 0), "5/0", std::nullopt},
        {"MultiZeroDen", Rationals(318, 5, {{1, 0}, {329, 1000}, {7, 0}}), "1/0/0.329/7/0",
         std::nullopt},
        // SRATIONAL
        {"ShutterSpeed", SRational(37377, 691, 100), "120", 7},
        {"ShutterSpeedNegative", SRational(37377, -1, 1), "1", -1},
        {"ShutterSpeedOverflow", SRational(37377, 100000, 1), "100000/1", 100000},
        {"ShutterSpeedZeroDen", SRational(37377, 6, 0), "6/0", std::nullopt},
        {"ExposureBiasThird", SRational(37380, -1, 3), "-0.3", 0},
        {"ExposureBiasZero", SRational(37380, 0, 1), "0.0", 0},
        {"ExposureBiasNoNegativeZero", SRational(37380, -1, 100), "0.0", 0},
        {"ExposureBiasHalfAway", SRational(37380, -1, 20), "-0.1", 0},
        {"Brightness", SRational(37379, -5, 10), "-5/10", -0},
        {"SignedXResolutionIsGeneric", SRational(282, -72, 1), "-72/1", -72},
        {"SignedMulti", Rationals(532, 10, {{-1, 3}, {1, 2}}), "-0.333/0.500", std::nullopt},
        // UNDEFINED per tag
        {"ExifVersion", Undefined(36864, "0230"), "2.30", std::nullopt},
        {"FlashPixVersion", Undefined(40960, "0100"), "1.00", std::nullopt},
        {"VersionNoDigits", Undefined(36864, "ab12"), "0.12", std::nullopt},
        {"VersionShort", Bytes1(36864, 7, "2", 1), "2.", std::nullopt},
        // only leading digits: no blank, sign or fraction
        {"VersionLeadingBlank", Undefined(36864, " 220"), "0.20", std::nullopt},
        {"VersionSign", Undefined(40960, "-100"), "0.00", std::nullopt},
        {"VersionPlus", Undefined(40960, "+910"), "0.10", std::nullopt},
        {"VersionDigitThenLetter", Undefined(36864, "2a30"), "2.30", std::nullopt},
        {"ComponentsYCbCr", Undefined(37121, std::string("\1\2\3\0", 4)), "YCbCr", std::nullopt},
        {"ComponentsRGB", Undefined(37121, std::string("\4\5\6\0", 4)), "RGB", std::nullopt},
        {"ComponentsFourthByte", Undefined(37121, std::string("\6\5\4\1", 4)), "BGRY",
         std::nullopt},
        {"MakerNote",
         Undefined(37500, std::string("Nikon\0\2\x10"
                                      "AB\x7F\x80\xFF C",
                                      15)),
         "NikonAB\x7F C", std::nullopt},
        {"FileSource", Undefined(41728, "\3"), "3", std::nullopt},
        {"SceneType", Undefined(41729, "\1"), "1", std::nullopt},
        {"CFAPattern", Undefined(41730, "ab"), "ab", std::nullopt},
    };
    // Case names must stay unique and use only letters and digits, because the name generator
    // below turns each one into a test name.
    return cases;
}

// Parameters are an index into Cases() and a little-endian flag, so every case is run in both byte
// orders.
class FormatValue : public testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(FormatValue, TextAndValue) {
    const auto [index, little] = GetParam();
    const Case& c = Cases()[index];
    Blob blob;
    blob.little = little;
    (InExifDir(c.entry.tag) ? blob.exif : blob.ifd0).push_back(c.entry);

    // The reader is kept in a variable rather than left inside Read, so TagValue can be asked
    // after the parse.
    ExifReader reader = PlainReader();
    const Outcome out = Read(reader, blob.Build());
    // On a failed parse the reader's error text is printed, which names the cause.
    ASSERT_EQ(out.state, ParseState::Parsed) << out.error;
    // The entry is the listing's last line.
    const fennaway::exif::TagInfo* known = fennaway::exif::FindTag(c.entry.tag);
    // Tags missing from the tag table are listed by number, as tag 256 is listed as Tag #256.
    const std::string name =
        known ? std::string(known->name) : "Tag #" + std::to_string(c.entry.tag);
    // Listing lines end with CR LF, including the last one.
    const std::string line = name + ": " + c.text + "\r\n";
    // The test checks only the end of the listing: IFD0 lines come first, and for a sub-directory
    // entry they include the ExifOffset line.
    EXPECT_TRUE(out.list.ends_with(line)) << out.list;
    // TagValue fills the same text the listing shows, so the text is checked again here. For
    // AsciiBeyondWindow the return value is the raw offset 5000, even though the text is empty.
    if (c.value) {
        std::string text;
        EXPECT_EQ(reader.TagValue(c.entry.tag, text), *c.value);
        EXPECT_EQ(text, c.text);
    }
}

// Combine gives two runs per case. The generator adds _II for little-endian and _MM for
// big-endian, after the TIFF byte-order marks.
INSTANTIATE_TEST_SUITE_P(Cases, FormatValue,
                         testing::Combine(testing::Range<std::size_t>(0, Cases().size()),
                                          testing::Bool()),
                         [](const auto& info) {
                             return std::string(Cases()[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "_II" : "_MM");
                         });

// Reads that must fail the whole file, with the description that reaches the caller.
struct FailCase {
    const char* name;
    Entry entry;
    const char* description;
};

// The case list is a static member, because a second free Cases() with the same signature in this
// namespace would clash with the one above.
class FormatFailure : public testing::TestWithParam<std::tuple<std::size_t, bool>> {
public:
    static const std::vector<FailCase>& Cases() {
        // A count of 0 or a value ending past the window fails the read. An offset or count of
        // 0x80000000 is 2 to the power 31, one past what 31 bits hold. ExposureTime 0/5 fails
        // because its reciprocal would divide by zero.
        static const std::vector<FailCase> cases = {
            {"ExposureTimeZero", Rational(33434, 0, 5), "Division by zero."},
            {"RationalCountZero", Field(37122, 5, 0, 0),
             "Data lies outside the first 4096 bytes of the file."},
            {"RationalBeyondWindow", Field(282, 5, 1, 5000),
             "Data lies outside the first 4096 bytes of the file."},
            {"ShortBeyondWindow", Field(34855, 3, 3, 4090),
             "Data lies outside the first 4096 bytes of the file."},
            {"MultiRationalCut", Field(318, 5, 2, 4080),
             "Data lies outside the first 4096 bytes of the file."},
            {"ComponentCode7", Undefined(37121, std::string("\1\2\7\0", 4)),
             "Invalid component code 7."},
            {"ComponentCode7Fourth", Undefined(37121, std::string("\1\2\3\7", 4)),
             "Invalid component code 7."},
            {"FileSourceEmpty", Field(41728, 7, 8, 6000),
             "Data lies outside the first 4096 bytes of the file."},
            {"TypeThirteen", Field(271, 13, 1, 0), "Unknown value type 13."},
            {"TypeMax", Field(271, 65535, 1, 0), "Unknown value type 65535."},
            {"ValueOffset31Bits", Field(270, 2, 10, 0x80000000u),
             "A value offset does not fit in 31 bits."},
            {"Count31Bits", Field(270, 2, 0x80000000u, 0),
             "A value count does not fit in 31 bits."},
        };
        return cases;
    }
};

TEST_P(FormatFailure, FailsTheRead) {
    const auto [index, little] = GetParam();
    const FailCase& c = Cases()[index];
    Blob blob;
    blob.little = little;
    // The blob is padded to 4096 bytes, the window's size.
    blob.padTo = 4096;
    // A good Make entry comes first, so the failure happens after an entry has already been
    // parsed, and still fails the whole file.
    blob.ifd0 = {Ascii(271, "Make"), c.entry};
    const Outcome out = Read(blob.Build());
    EXPECT_EQ(out.state, ParseState::Failed);
    EXPECT_EQ(out.error, c.description);
    // After a failure the listing is a fixed message, not the lines parsed so far.
    EXPECT_EQ(out.list, "Could not open the file.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFailure,
    testing::Combine(testing::Range<std::size_t>(0, FormatFailure::Cases().size()),
                     testing::Bool()),
    [](const auto& info) {
        return std::string(FormatFailure::Cases()[std::get<0>(info.param)].name) +
               (std::get<1>(info.param) ? "_II" : "_MM");
    });

// Copies are cut at the window's end; a short file's window ends with the file.
TEST(FormatValueWindow, TextCutAtEndOfShortFile) {
    Blob blob;
    Entry e = Bytes1(270, 2, "0123456789");
    // The count of 100 is far more than the 10 bytes written. The copy stops where the file ends
    // instead of failing the read, unlike the cut values in FormatFailure.
    e.count = 100;
    blob.ifd0 = {e};
    ExifReader reader = PlainReader();
    ASSERT_EQ(Read(reader, blob.Build()).state, ParseState::Parsed);
    std::string text;
    reader.TagValue(270, text);
    EXPECT_EQ(text, "0123456789");
}

TEST(FormatValueWindow, TextCutAt4096) {
    Blob blob;
    blob.ifd0 = {Field(270, 2, 100, 0)};
    fixture::Bytes bytes = blob.Build();
    const std::size_t base = blob.BaseOffset();
    // The file grows to 5000 bytes of 'x', so bytes lie past the window's end.
    bytes.resize(5000, 'x');
    // the value starts 3 bytes before the window's end
    const std::uint32_t offset = static_cast<std::uint32_t>(4096 - 3 - base);
    // base + 8 skips the TIFF header, 2 skips the entry count, and 8 skips the tag, type and
    // count. This lands on the first entry's value-or-offset field.
    std::memcpy(&bytes[base + 8 + 2 + 8], &offset, 4);
    ExifReader reader = PlainReader();
    ASSERT_EQ(Read(reader, bytes).state, ParseState::Parsed);
    std::string text;
    reader.TagValue(270, text);
    // The value starts at 4093, so only the 3 bytes up to 4096 are copied.
    EXPECT_EQ(text, "xxx");
}

// Single rationals deliver their quotient to TagValue; other entries the raw field, which in
// a big-endian file holds an inline SHORT times 65536.
TEST(FormatValueRaw, InlineShortByByteOrder) {
    for (const bool little : {true, false}) {
        Blob blob;
        blob.little = little;
        blob.ifd0 = {Short(274, 6)};
        ExifReader reader = PlainReader();
        ASSERT_EQ(Read(reader, blob.Build()).state, ParseState::Parsed);
        std::string text;
        // In big-endian files the inline SHORT's bytes are 00 06 00 00, and read as one 32-bit
        // field that is 6 × 65536 = 393216. The listing text is 6 in both orders.
        EXPECT_EQ(reader.TagValue(274, text), little ? 6 : 393216);
        EXPECT_EQ(text, "6");
        EXPECT_EQ(reader.IntelByteAlignment(), little);
    }
}

TEST(FormatValueRaw, MultiRationalKeepsOffsetAndLongOverflows) {
    Blob blob;
    blob.ifd0 = {Rationals(318, 5, {{1, 2}, {3, 4}}), Long(256, 4294967295u)};
    ExifReader reader = PlainReader();
    ASSERT_EQ(Read(reader, blob.Build()).state, ParseState::Parsed);
    std::string text;
    // IFD0 at 8: 2 + 2 * 12 + 4 bytes of directory, then the data area
    EXPECT_EQ(reader.TagValue(318, text), 8 + 2 + 24 + 4);
    EXPECT_EQ(text, "0.500/0.750");
    try {
        // 4294967295 does not fit in TagValue's signed 32-bit result, so the call throws instead
        // of returning.
        reader.TagValue(256, text);
        // FAIL is reached only if nothing was thrown. It returns from the test at once.
        FAIL() << "no overflow";
    } catch (const ExifError& e) {
        EXPECT_EQ(e.Number(), 6);
        EXPECT_EQ(e.Source(), "MetaInfo");
        EXPECT_EQ(e.Description(), "Overflow");
    }
}

} // namespace
