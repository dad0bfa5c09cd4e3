// The exif.ini.example shipped beside the program, put in place as exif.ini.
#include "ReaderHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace fixture;

// Reads the shipped example byte for byte. A missing file gives an empty string, which the first
// test asserts against.
std::string ShippedExample() {
    std::ifstream in(std::string(FENNAWAY_SOURCE_DIR) + "/assets/exif.ini.example",
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Codes in both directories become words; the Exif sub-directory is still found, so the
// example's comments and sections leave the pointer alone.
TEST(ExampleIni, TurnsCommonCodesIntoWords) {
    const std::string example = ShippedExample();
    ASSERT_FALSE(example.empty()) << "assets/exif.ini.example is missing";
    TempDir dir;
    // The example is copied as exif.ini into a temporary folder, and the reader is built on that
    // folder so that it loads the example.
    dir.Write("exif.ini", example);
    ExifReader reader(dir.Path().string());

    // The same entries are built in both byte orders, and both must turn into the same words.
    for (const bool intel : {true, false}) {
        SCOPED_TRACE(intel ? "little-endian" : "big-endian");
        Blob blob;
        blob.little = intel;
        blob.ifd0 = {Ascii(271, "Kestrel"), Short(274, 6), Short(296, 2), Short(531, 2)};
        blob.exif = {Short(34850, 3),          Short(37383, 5),          Short(37384, 0),
                     Short(37385, 16),         Short(40961, 65535),      Short(41495, 2),
                     Undefined(41728, "\x03"), Undefined(41729, "\x01"), Short(41488, 3)};
        // Each expected row is looked up as a substring, so other rows and their order do not
        // matter.
        const std::string list = Read(reader, blob.Build()).list;
        for (const char* line : {
                 "Make: Kestrel\r\n",
                 "Orientation: Turned 90 degrees clockwise\r\n",
                 "ResolutionUnit: Inches\r\n",
                 "YCbCrPositioning: Co-sited\r\n",
                 "ExposureProgram: Aperture priority\r\n",
                 "MeteringMode: Pattern\r\n",
                 "LightSource: Unknown\r\n",
                 "Flash: Off, did not fire\r\n",
                 "ColorSpace: Uncalibrated\r\n",
                 "SensingMethod: One-chip colour area sensor\r\n",
                 "FileSource: Digital still camera\r\n",
                 "SceneType: Directly photographed\r\n",
                 "FocalPlaneResolutionUnit: Centimetres\r\n",
             }) {
            // The message shows the missing row and the whole listing.
            EXPECT_NE(list.find(line), std::string::npos) << line << "in:\n" << list;
        }
    }
}

// A code the example does not know stays a number; no tag gets a template by default.
TEST(ExampleIni, LeavesUnknownCodesAndOtherTagsAlone) {
    TempDir dir;
    dir.Write("exif.ini", ShippedExample());
    ExifReader reader(dir.Path().string());
    Blob blob;
    // Orientation code 9 is one the example has no word for, so it must stay a number.
    blob.ifd0 = {Ascii(271, "Kestrel"), Short(274, 9)};
    blob.exif = {Short(37385, 2), Short(34855, 100)};
    const std::string list = Read(reader, blob.Build()).list;
    EXPECT_NE(list.find("Orientation: 9\r\n"), std::string::npos) << list;
    EXPECT_NE(list.find("Flash: 2\r\n"), std::string::npos) << list;
    // This tag must print its plain number, because no template applies to it.
    EXPECT_NE(list.find("ISOSpeedRatings: 100\r\n"), std::string::npos) << list;
}

} // namespace
