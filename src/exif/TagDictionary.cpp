#include "TagDictionary.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace fennaway::exif {
namespace {

struct Entry {
    std::int32_t number;
    std::string_view name;
};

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

constexpr std::array<int, 13> kTypeSizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

} // namespace

std::string TagName(std::int32_t tagNumber) {
    // Numbers sorted once; every number occurs once, so a search gives the scan's answer.
    static const auto sorted = [] {
        std::array<Entry, kTags.size()> s = kTags;
        std::sort(s.begin(), s.end(),
                  [](const Entry& a, const Entry& b) { return a.number < b.number; });
        return s;
    }();
    const auto it =
        std::lower_bound(sorted.begin(), sorted.end(), tagNumber,
                         [](const Entry& e, std::int32_t number) { return e.number < number; });
    if (it != sorted.end() && it->number == tagNumber)
        return std::string(it->name);
    return "Tag #" + std::to_string(tagNumber);
}

int TypeSize(std::int32_t typeCode) {
    if (typeCode < 0 || typeCode >= static_cast<std::int32_t>(kTypeSizes.size()))
        return -1;
    return kTypeSizes[static_cast<std::size_t>(typeCode)];
}

} // namespace fennaway::exif
