/*
 * Holds the known tags with the way each value is presented, and the lookups over them: by number
 * through a compile-time 65536-slot index of row plus one, by name through a case-folding scan,
 * and as the whole table. A parallel table of names padded with ": " into 32-character rooms lets
 * AppendTagNameColon copy a constant-size block per entry.
 */
#include "TagTable.h"

#include <algorithm>
#include <charconv>

namespace fennaway::exif {
namespace {

using P = Presentation;

constexpr std::array<TagInfo, 54> kTags{{
    {tag::kImageDescription, "ImageDescription", P::AsType},
    {tag::kMake, "Make", P::AsType},
    {tag::kModel, "Model", P::AsType},
    {tag::kOrientation, "Orientation", P::AsType},
    {tag::kXResolution, "XResolution", P::Quotient},
    {tag::kYResolution, "YResolution", P::Quotient},
    {tag::kResolutionUnit, "ResolutionUnit", P::AsType},
    {tag::kSoftware, "Software", P::AsType},
    {tag::kDateTime, "DateTime", P::AsType},
    {tag::kWhitePoint, "WhitePoint", P::AsType},
    {tag::kPrimaryChromaticities, "PrimaryChromaticities", P::AsType},
    {tag::kYCbCrCoefficients, "YCbCrCoefficients", P::AsType},
    {tag::kYCbCrPositioning, "YCbCrPositioning", P::AsType},
    {tag::kReferenceBlackWhite, "ReferenceBlackWhite", P::AsType},
    {tag::kCopyright, "Copyright", P::AsType},
    {tag::kExifOffset, "ExifOffset", P::AsType},
    {tag::kExposureTime, "ExposureTime", P::Reciprocal},
    {tag::kFNumber, "FNumber", P::Quotient},
    {tag::kExposureProgram, "ExposureProgram", P::AsType},
    {tag::kISOSpeedRatings, "ISOSpeedRatings", P::AsType},
    {tag::kExifVersion, "ExifVersion", P::Version},
    {tag::kDateTimeOriginal, "DateTimeOriginal", P::AsType},
    {tag::kDateTimeDigitized, "DateTimeDigitized", P::AsType},
    {tag::kComponentsConfiguration, "ComponentsConfiguration", P::Components},
    {tag::kCompressedBitsPerPixel, "CompressedBitsPerPixel", P::AsType},
    {tag::kShutterSpeedValue, "ShutterSpeedValue", P::ApexShutter},
    {tag::kApertureValue, "ApertureValue", P::ApexAperture},
    {tag::kBrightnessValue, "BrightnessValue", P::AsType},
    {tag::kExposureBiasValue, "ExposureBiasValue", P::SignedQuotient},
    {tag::kMaxApertureValue, "MaxApertureValue", P::ApexAperture},
    {tag::kSubjectDistance, "SubjectDistance", P::Quotient},
    {tag::kMeteringMode, "MeteringMode", P::AsType},
    {tag::kLightSource, "LightSource", P::AsType},
    {tag::kFlash, "Flash", P::AsType},
    {tag::kFocalLength, "FocalLength", P::Quotient},
    {tag::kMakerNote, "MakerNote", P::PrintableBytes},
    {tag::kUserComment, "UserComment", P::AsType},
    {tag::kSubsecTime, "SubsecTime", P::AsType},
    {tag::kSubsecTimeOriginal, "SubsecTimeOriginal", P::AsType},
    {tag::kSubsecTimeDigitized, "SubsecTimeDigitized", P::AsType},
    {tag::kFlashPixVersion, "FlashPixVersion", P::Version},
    {tag::kColorSpace, "ColorSpace", P::AsType},
    {tag::kExifImageWidth, "ExifImageWidth", P::AsType},
    {tag::kExifImageHeight, "ExifImageHeight", P::AsType},
    {tag::kRelatedSoundFile, "RelatedSoundFile", P::AsType},
    {tag::kExifInteroperabilityOffset, "ExifInteroperabilityOffset", P::AsType},
    {tag::kFocalPlaneXResolution, "FocalPlaneXResolution", P::Quotient},
    {tag::kFocalPlaneYResolution, "FocalPlaneYResolution", P::Quotient},
    {tag::kFocalPlaneResolutionUnit, "FocalPlaneResolutionUnit", P::AsType},
    {tag::kExposureIndex, "ExposureIndex", P::AsType},
    {tag::kSensingMethod, "SensingMethod", P::AsType},
    {tag::kFileSource, "FileSource", P::FirstByte},
    {tag::kSceneType, "SceneType", P::FirstByte},
    {tag::kCFAPattern, "CFAPattern", P::AsType},
}};

// Checked at build time: every number has a slot in the 16-bit index, and every name with ": "
// fits its 32-character room.
static_assert(std::all_of(kTags.begin(), kTags.end(), [](const TagInfo& t) {
    return t.number >= 0 && t.number <= 65535 && t.name.size() + 2 <= 32;
}));

} // namespace

constexpr std::array<std::uint8_t, 65536> kTagIndex = [] {
    std::array<std::uint8_t, 65536> t{};
    for (std::size_t i = 0; i < kTags.size(); ++i)
        t[static_cast<std::size_t>(kTags[i].number)] = static_cast<std::uint8_t>(i + 1);
    return t;
}();

constexpr std::array<PaddedName, 54> kPaddedNames = [] {
    // Both tables share the same row order, so one kTagIndex value selects both a TagInfo and its
    // padded name.
    static_assert(kTags.size() == 54);
    std::array<PaddedName, 54> a{};
    for (std::size_t i = 0; i < kTags.size(); ++i) {
        std::size_t k = 0;
        for (const char c : kTags[i].name)
            a[i].text[k++] = c;
        a[i].text[k++] = ':';
        a[i].text[k++] = ' ';
        // The size counts the ": ": "FNumber" gives 9, and the bytes after it stay zero.
        a[i].size = static_cast<std::uint8_t>(k);
    }
    return a;
}();

const TagInfo* FindTag(std::int32_t number) {
    // Out of the index's range, negative numbers included, nothing is known.
    if (number < 0 || number > 65535)
        return nullptr;
    const std::uint8_t at = kTagIndex[static_cast<std::size_t>(number)];
    return at == 0 ? nullptr : &kTags[at - 1u];
}

const TagInfo* FindTagByName(std::string_view name) {
    // Folds only ASCII A..Z, so "fnumber" and "FNUMBER" both find FNumber; names of a different
    // length never match.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    // A linear scan over 54 rows, returning the first whose name matches.
    for (const TagInfo& t : kTags)
        if (std::ranges::equal(t.name, name, {}, lower, lower))
            return &t;
    return nullptr;
}

std::span<const TagInfo> KnownTags() {
    // The span refers to the static table, so it stays valid for the program's life.
    return kTags;
}

void AppendGeneratedNameColon(TextBuffer& out, std::int32_t tagNumber) {
    out.Append("Tag #", 5);
    // Room for up to 16 digits and ": "; a 32-bit number needs at most 11, so to_chars always
    // fits, and -7 gives "Tag #-7: ".
    char* p = out.Room(18);
    p = std::to_chars(p, p + 16, tagNumber).ptr;
    *p++ = ':';
    *p++ = ' ';
    out.Commit(p);
}

} // namespace fennaway::exif
