/*
 * Maps tag numbers to display names. A 65536-slot index built at compile time gives each listed
 * number its row plus one, and the same rows yield names padded with ": " into fixed 32-character
 * rooms for AppendTagNameColon. Numbers not listed fall back to "Tag #" and the decimal number.
 */
#include "TagDictionary.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace fennaway::exif {
namespace {

struct Entry {
    std::int32_t number;
    std::string_view name;
};

// Lookup goes through kTagIndex, so row order matters only for the stored index values; 54 rows
// fit the index's single byte.
constexpr std::array<Entry, 54> kTags{{
    {270, "ImageDescription"},
    {271, "Make"},
    {272, "Model"},
    {274, "Orientation"},
    {282, "XResolution"},
    {283, "YResolution"},
    {296, "ResolutionUnit"},
    {305, "Software"},
    {306, "DateTime"},
    {318, "WhitePoint"},
    {319, "PrimaryChromaticities"},
    {529, "YCbCrCoefficients"},
    {531, "YCbCrPositioning"},
    {532, "ReferenceBlackWhite"},
    {33432, "Copyright"},
    {34665, "ExifOffset"},
    {33434, "ExposureTime"},
    {33437, "FNumber"},
    {34850, "ExposureProgram"},
    {34855, "ISOSpeedRatings"},
    {36864, "ExifVersion"},
    {36867, "DateTimeOriginal"},
    {36868, "DateTimeDigitized"},
    {37121, "ComponentsConfiguration"},
    {37122, "CompressedBitsPerPixel"},
    {37377, "ShutterSpeedValue"},
    {37378, "ApertureValue"},
    {37379, "BrightnessValue"},
    {37380, "ExposureBiasValue"},
    {37381, "MaxApertureValue"},
    {37382, "SubjectDistance"},
    {37383, "MeteringMode"},
    {37384, "LightSource"},
    {37385, "Flash"},
    {37386, "FocalLength"},
    {37500, "MakerNote"},
    {37510, "UserComment"},
    {37520, "SubsecTime"},
    {37521, "SubsecTimeOriginal"},
    {37522, "SubsecTimeDigitized"},
    {40960, "FlashPixVersion"},
    {40961, "ColorSpace"},
    {40962, "ExifImageWidth"},
    {40963, "ExifImageHeight"},
    {40964, "RelatedSoundFile"},
    {40965, "ExifInteroperabilityOffset"},
    {41486, "FocalPlaneXResolution"},
    {41487, "FocalPlaneYResolution"},
    {41488, "FocalPlaneResolutionUnit"},
    {41493, "ExposureIndex"},
    {41495, "SensingMethod"},
    {41728, "FileSource"},
    {41729, "SceneType"},
    {41730, "CFAPattern"},
}};

// Each name plus ": " must fit the 32-character room of PaddedName; a longer name stops the build.
static_assert(std::all_of(kTags.begin(), kTags.end(),
                          [](const Entry& e) { return e.name.size() + 2 <= 32; }));

} // namespace

constexpr std::array<std::uint8_t, 65536> kTagIndex = [] {
    std::array<std::uint8_t, 65536> t{};
    for (std::size_t i = 0; i < kTags.size(); ++i)
        t[static_cast<std::size_t>(kTags[i].number)] = static_cast<std::uint8_t>(i + 1);
    return t;
}();

constexpr std::array<PaddedName, 54> kPaddedNames = [] {
    static_assert(kTags.size() == 54);
    std::array<PaddedName, 54> a{};
    for (std::size_t i = 0; i < kTags.size(); ++i) {
        const std::string_view name = kTags[i].name;
        std::size_t k = 0;
        for (const char c : name)
            a[i].text[k++] = c;
        // "Make" gives "Make: " with size 6; the rest of the room stays zero, and
        // AppendTagNameColon copies all 32 but commits only the first 6.
        a[i].text[k++] = ':';
        a[i].text[k++] = ' ';
        a[i].size = static_cast<std::uint8_t>(k);
    }
    return a;
}();

namespace {

std::string_view BuiltInName(std::int32_t tagNumber) {
    // Outside 0..65535 the index has no slot, so such numbers have no built-in name.
    if (tagNumber < 0 || tagNumber > 65535)
        return {};
    const std::uint8_t at = kTagIndex[static_cast<std::size_t>(tagNumber)];
    return at == 0 ? std::string_view() : kTags[at - 1].name;
}

} // namespace

std::string TagName(std::int32_t tagNumber) {
    std::string name;
    AssignTagName(name, tagNumber);
    return name;
}

void AssignTagName(std::string& out, std::int32_t tagNumber) {
    const std::string_view name = BuiltInName(tagNumber);
    if (!name.empty()) {
        out.assign(name);
        return;
    }
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, tagNumber).ptr;
    // An unlisted number such as 700 becomes "Tag #700", a negative one "Tag #-5"; 16 characters
    // hold any 32-bit number.
    out.assign("Tag #").append(buf, static_cast<std::size_t>(end - buf));
}

void AppendGeneratedNameColon(TextBuffer& out, std::int32_t tagNumber) {
    out.Append("Tag #", 5);
    // 18 characters: up to 16 for the digits, which a 32-bit value never exceeds, then ": "; 41999
    // gives "Tag #41999: ".
    char* p = out.Room(18);
    p = std::to_chars(p, p + 16, tagNumber).ptr;
    *p++ = ':';
    *p++ = ' ';
    out.Commit(p);
}

} // namespace fennaway::exif
