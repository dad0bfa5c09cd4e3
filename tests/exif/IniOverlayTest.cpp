// The exif.ini overlay: replacement, template, matching rules, and edits between files.
#include "ReaderHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace fixture;

class IniOverlay : public testing::Test {
protected:
    IniOverlay() : reader_(dir_.Path().string()) {}

    void WriteIni(std::string_view content) { dir_.Write("exif.ini", content); }

    std::string List(const Blob& blob) { return Read(reader_, blob.Build()).list; }

    static Blob Orientation(std::uint16_t value) {
        Blob blob;
        blob.ifd0 = {Ascii(271, "Canon"), Short(274, value)};
        return blob;
    }

    TempDir dir_;
    ExifReader reader_;
};

TEST_F(IniOverlay, ReplacementAndTemplate) {
    struct C {
        const char* name;
        const char* ini;
        const char* orientation; // the Orientation line's text for a stored 1
    };
    const std::vector<C> cases = {
        {"NoFile", nullptr, "1"},
        {"Both", "[Orientation]\n1=top-left\nFormat=@X (stored)\n", "top-left (stored)"},
        {"TemplateOnly", "[Orientation]\n6=right-top\nFormat=@X (stored)\n", "1 (stored)"},
        {"ReplacementOnly", "[Orientation]\n1=top-left\n", "top-left"},
        {"FixedTemplate", "[Orientation]\nFormat=always\n", "always"},
        {"LowerCasePlaceholderKept", "[Orientation]\nFormat=@x and @X\n", "@x and 1"},
        {"EveryPlaceholder", "[Orientation]\nFormat=@X-@X@X\n", "1-11"},
        {"EmptyReplacementIsAbsent", "[Orientation]\n1=\nFormat=\n", "1"},
        {"BlanksStrippedCaseIgnored",
         "; comment\r\n[ orientation ]\r\n  FORMAT =   <@X>  \r\n1 = \t top  \r\n", "<top>"},
        {"FirstKeyWins", "[Orientation]\n1=first\n1=second\n", "first"},
        {"OtherSection", "[Make]\n1=no\n[Orientation]\n", "1"},
        {"Utf8Bom", "\xEF\xBB\xBF[Orientation]\n1=top\n", "top"},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_.Path() / "exif.ini");
        if (c.ini)
            WriteIni(c.ini);
        EXPECT_EQ(List(Orientation(1)),
                  std::string("Make: Canon\r\nOrientation: ") + c.orientation + "\r\n");
    }
}

// Lookups work as the profile lookup does: the looked-up text with blanks and tabs around it
// ignored, any line end, a value ending at its first NUL, letter case ignored beyond ASCII.
TEST_F(IniOverlay, LookupRules) {
    struct C {
        const char* name;
        std::string ini;
        const char* make; // the stored Make value
        const char* shown;
    };
    const std::vector<C> cases = {
        {"PaddedValue", "[Make]\nCanon=Canon Inc.\n", "Canon   ", "Canon Inc."},
        {"TabsAroundValue", "[Make]\nCanon=Canon Inc.\n", "\tCanon\t ", "Canon Inc."},
        {"PaddedUnmatchedKept", "[Make]\nNikon=x\n", "Canon  ", "Canon  "},
        {"LoneCrLineEnds", "[Make]\rCanon=Canon Inc.\rFormat=<@X>\r", "Canon", "<Canon Inc.>"},
        {"CrLfLineEnds", "[Make]\r\nCanon=Canon Inc. \r\n", "Canon", "Canon Inc."},
        {"CrBeforeLf", "[Make]\nCanon=Canon Inc.\r\r\n", "Canon", "Canon Inc."},
        {"ValueEndsAtNul", std::string("[Make]\nCanon=Canon \0Inc.\n", 25), "Canon", "Canon"},
        {"NulFirstIsEmpty", std::string("[Make]\nCanon=\0Inc.\n", 20), "Canon", "Canon"},
        {"Latin1Letters", "[MAKE]\n\xC3\x80\xC3\x89\xC3\x9E=ok\n", "\xC3\xA0\xC3\xA9\xC3\xBE",
         "ok"},
        {"Latin1LowerKey", "[Make]\n\xC3\xA0\xC3\xA9=ok\n", "\xC3\x80\xC3\x89", "ok"},
        {"Cp1252Pairs", "[Make]\n\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8=ok\n",
         "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF", "ok"},
        {"Cp1252EncodedFile", "[Make]\n\x8A\xC9=ok\n", "\xC5\xA1\xC3\xA9", "ok"},
        {"TimesIsNotDivide", "[Make]\n\xC3\x97=no\n", "\xC3\xB7", "\xC3\xB7"},
        {"SharpSUnchanged", "[Make]\n\xC3\x9F=ss\n", "\xC3\x9F", "ss"},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        Blob blob;
        blob.ifd0 = {Ascii(271, c.make)};
        EXPECT_EQ(List(blob), std::string("Make: ") + c.shown + "\r\n");
    }
}

TEST_F(IniOverlay, KeysAreTheFormattedText) {
    WriteIni("[make]\ncanon=Canon Inc.\n[Model]\nab=NUL removed first\n"
             "[Tag #256]\nFormat=px @X\n[ImageDescription]\nCaf\xC3\xA9=coffee\n"
             "[ExposureTime]\n60=1/60 s\n");
    Blob blob;
    blob.ifd0 = {Ascii(271, "Canon"), Bytes1(272, 2, std::string("a\0b\0", 4)), Short(256, 640),
                 Ascii(270, "Caf\xE9")};
    blob.exif = {Rational(33434, 1, 60)};
    EXPECT_EQ(List(blob), "Make: Canon Inc.\r\nModel: NUL removed first\r\nTag #256: px 640\r\n"
                          "ImageDescription: coffee\r\nExifOffset: 74\r\n"
                          "ExposureTime: 1/60 s\r\n");
}

TEST_F(IniOverlay, ValueCutTo1023Characters) {
    WriteIni("[Make]\nCanon=" + std::string(1000, 'a') + std::string(100, 'b') + "\n");
    Blob blob;
    blob.ifd0 = {Ascii(271, "Canon")};
    EXPECT_EQ(List(blob), "Make: " + std::string(1000, 'a') + std::string(23, 'b') + "\r\n");
}

// The sub-directory's offset is read from the ExifOffset text after the overlay.
TEST_F(IniOverlay, ExifOffsetTextDecidesTheSubDirectory) {
    Blob blob;
    blob.ifd0 = {Ascii(271, "Canon")};
    blob.exif = {Short(41729, 1)};
    WriteIni("[ExifOffset]\nFormat=@X (pointer)\n");
    EXPECT_EQ(List(blob), "Make: Canon\r\nExifOffset: 38 (pointer)\r\nSceneType: 1\r\n");
    WriteIni("[ExifOffset]\nFormat=at @X\n");
    EXPECT_EQ(List(blob), "Make: Canon\r\nExifOffset: at 38\r\n");
    WriteIni("[ExifOffset]\n38=9999\n");
    EXPECT_EQ(Read(reader_, blob.Build()).error,
              "Data lies outside the first 4096 bytes of the file.");
}

// Edits, even quick ones that keep the file's size, show at the next file read.
TEST_F(IniOverlay, EditsShowAtTheNextFile) {
    EXPECT_EQ(List(Orientation(1)), "Make: Canon\r\nOrientation: 1\r\n");
    for (const char* word : {"aaaa", "bbbb", "cccc", "dddd"}) {
        WriteIni(std::string("[Orientation]\n1=") + word + "\n");
        EXPECT_EQ(List(Orientation(1)),
                  std::string("Make: Canon\r\nOrientation: ") + word + "\r\n");
    }
    std::filesystem::remove(dir_.Path() / "exif.ini");
    EXPECT_EQ(List(Orientation(1)), "Make: Canon\r\nOrientation: 1\r\n");
}

// File times may be coarser than two quick edits: an edit that keeps both size and time must
// still show at the next file.
TEST_F(IniOverlay, EditKeepingSizeAndTime) {
    WriteIni("[Orientation]\n1=aaaa\n");
    const auto ini = dir_.Path() / "exif.ini";
    const auto time = std::filesystem::last_write_time(ini);
    EXPECT_EQ(List(Orientation(1)), "Make: Canon\r\nOrientation: aaaa\r\n");
    WriteIni("[Orientation]\n1=bbbb\n");
    std::filesystem::last_write_time(ini, time);
    EXPECT_EQ(List(Orientation(1)), "Make: Canon\r\nOrientation: bbbb\r\n");
}

} // namespace

namespace {

// A copy is kept while the file is unchanged and settled; a time within the last 2 seconds is
// distrusted, a time in the future is not (any edit sets the time to now, which shows).
TEST(IniFileReads, ReadAgainOnlyWhileRecent) {
    using fennaway::exif::IniFile;
    using namespace std::chrono_literals;
    struct C {
        const char* name;
        std::chrono::seconds age; // negative: in the future
        int loads;                // after three lookups
    };
    for (const C& c : {C{"Settled", 3600s, 1}, C{"Future", -3600s, 1},
                       C{"FarFuture", -86400s * 400, 1}, C{"JustWritten", 0s, 3}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("exif.ini", "[Make]\nCanon=Canon Inc.\n");
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() - c.age);
        IniFile ini(path);
        for (int i = 0; i < 3; ++i) {
            ini.Refresh();
            EXPECT_EQ(ini.Lookup("make", "canon"), "Canon Inc.");
        }
        EXPECT_EQ(ini.Loads(), c.loads);
    }
}

} // namespace

namespace {

// Stands in for the folder watch: the test moves the count where an edit would be seen.
class CountedChanges final : public fennaway::exif::IniChanges {
public:
    std::uint64_t Generation() noexcept override { return count; }
    std::uint64_t count = 0;
};

// With a watch the file is looked at only when the count moves, and then read again whatever
// its stamp says; a count of kUnwatched brings back the look at every file.
TEST(IniFileReads, WatchedFileIsReadWhenTheCountMoves) {
    using fennaway::exif::IniFile;
    TempDir dir;
    const std::string path = dir.Write("exif.ini", "[Make]\nCanon=One\n");
    CountedChanges changes;
    IniFile ini(path);
    ini.SetChanges(&changes);

    ini.Refresh();
    EXPECT_EQ(ini.Lookup("Make", "Canon"), "One");
    dir.Write("exif.ini", "[Make]\nCanon=Two, longer\n");
    for (int i = 0; i < 3; ++i) // recent, changed, and still not looked at
        ini.Refresh();
    EXPECT_EQ(ini.Lookup("Make", "Canon"), "One");
    EXPECT_EQ(ini.Loads(), 1);

    ++changes.count;
    ini.Refresh();
    EXPECT_EQ(ini.Lookup("Make", "Canon"), "Two, longer");
    ++changes.count; // the same stamp, read again all the same
    ini.Refresh();
    EXPECT_EQ(ini.Loads(), 3);

    std::filesystem::remove(path);
    ++changes.count;
    ini.Refresh();
    EXPECT_EQ(ini.Lookup("Make", "Canon"), "");

    changes.count = fennaway::exif::IniChanges::kUnwatched;
    dir.Write("exif.ini", "[Make]\nCanon=Three\n");
    ini.Refresh();
    EXPECT_EQ(ini.Lookup("Make", "Canon"), "Three");
}

} // namespace
