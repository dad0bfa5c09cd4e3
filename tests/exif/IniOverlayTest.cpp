// The exif.ini overlay: replacement, template, matching rules, and edits between files.
#include "ReaderHelpers.h"

#include <gtest/gtest.h>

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
    clsEXIF reader_;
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
