#pragma once

#include "TextBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace fennaway::exif {

// TIFF field types, the type word of a directory entry.
namespace type {
inline constexpr std::int32_t kByte = 1;
inline constexpr std::int32_t kAscii = 2;
inline constexpr std::int32_t kShort = 3;
inline constexpr std::int32_t kLong = 4;
inline constexpr std::int32_t kRational = 5;
inline constexpr std::int32_t kSByte = 6;
inline constexpr std::int32_t kUndefined = 7;
inline constexpr std::int32_t kSShort = 8;
inline constexpr std::int32_t kSLong = 9;
inline constexpr std::int32_t kSRational = 10;
inline constexpr std::int32_t kFloat = 11;
inline constexpr std::int32_t kDouble = 12;
} // namespace type

// Byte size of a type code 0..12 (0 has none: nothing is read); -1 for codes without a size.
inline int TypeSize(std::int32_t typeCode) {
    static constexpr int kTypeSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    if (typeCode < 0 || typeCode > type::kDouble)
        return -1;
    return kTypeSizes[typeCode];
}

// The tags the reader names.
namespace tag {
inline constexpr std::int32_t kImageDescription = 270;
inline constexpr std::int32_t kMake = 271;
inline constexpr std::int32_t kModel = 272;
inline constexpr std::int32_t kOrientation = 274;
inline constexpr std::int32_t kXResolution = 282;
inline constexpr std::int32_t kYResolution = 283;
inline constexpr std::int32_t kResolutionUnit = 296;
inline constexpr std::int32_t kSoftware = 305;
inline constexpr std::int32_t kDateTime = 306;
inline constexpr std::int32_t kWhitePoint = 318;
inline constexpr std::int32_t kPrimaryChromaticities = 319;
inline constexpr std::int32_t kYCbCrCoefficients = 529;
inline constexpr std::int32_t kYCbCrPositioning = 531;
inline constexpr std::int32_t kReferenceBlackWhite = 532;
inline constexpr std::int32_t kCopyright = 33432;
inline constexpr std::int32_t kExposureTime = 33434;
inline constexpr std::int32_t kFNumber = 33437;
inline constexpr std::int32_t kExifOffset = 34665;
inline constexpr std::int32_t kExposureProgram = 34850;
inline constexpr std::int32_t kISOSpeedRatings = 34855;
inline constexpr std::int32_t kExifVersion = 36864;
inline constexpr std::int32_t kDateTimeOriginal = 36867;
inline constexpr std::int32_t kDateTimeDigitized = 36868;
inline constexpr std::int32_t kComponentsConfiguration = 37121;
inline constexpr std::int32_t kCompressedBitsPerPixel = 37122;
inline constexpr std::int32_t kShutterSpeedValue = 37377;
inline constexpr std::int32_t kApertureValue = 37378;
inline constexpr std::int32_t kBrightnessValue = 37379;
inline constexpr std::int32_t kExposureBiasValue = 37380;
inline constexpr std::int32_t kMaxApertureValue = 37381;
inline constexpr std::int32_t kSubjectDistance = 37382;
inline constexpr std::int32_t kMeteringMode = 37383;
inline constexpr std::int32_t kLightSource = 37384;
inline constexpr std::int32_t kFlash = 37385;
inline constexpr std::int32_t kFocalLength = 37386;
inline constexpr std::int32_t kMakerNote = 37500;
inline constexpr std::int32_t kUserComment = 37510;
inline constexpr std::int32_t kSubsecTime = 37520;
inline constexpr std::int32_t kSubsecTimeOriginal = 37521;
inline constexpr std::int32_t kSubsecTimeDigitized = 37522;
inline constexpr std::int32_t kFlashPixVersion = 40960;
inline constexpr std::int32_t kColorSpace = 40961;
inline constexpr std::int32_t kExifImageWidth = 40962;
inline constexpr std::int32_t kExifImageHeight = 40963;
inline constexpr std::int32_t kRelatedSoundFile = 40964;
inline constexpr std::int32_t kExifInteroperabilityOffset = 40965;
inline constexpr std::int32_t kFocalPlaneXResolution = 41486;
inline constexpr std::int32_t kFocalPlaneYResolution = 41487;
inline constexpr std::int32_t kFocalPlaneResolutionUnit = 41488;
inline constexpr std::int32_t kExposureIndex = 41493;
inline constexpr std::int32_t kSensingMethod = 41495;
inline constexpr std::int32_t kFileSource = 41728;
inline constexpr std::int32_t kSceneType = 41729;
inline constexpr std::int32_t kCFAPattern = 41730;
} // namespace tag

// How an entry's value is shown where its type alone does not say. Each applies to one type;
// a value of another type shows as its type does.
enum class Presentation : std::uint8_t {
    AsType,         // numbers, text, "N/D", a list of quotients
    Quotient,       // RATIONAL: the quotient, one decimal
    Reciprocal,     // RATIONAL: 1 / the quotient, whole (seconds as 1/x); a zero fails the read
    ApexAperture,   // RATIONAL: √2 to the quotient, one decimal (an f-number)
    SignedQuotient, // SRATIONAL: the quotient, one decimal
    ApexShutter,    // SRATIONAL: 2 to the quotient, whole (1/seconds)
    Version,        // UNDEFINED: the leading digits of two bytes, ".", the next two bytes
    Components,     // UNDEFINED: four codes as Y, Cb, Cr, R, G, B
    PrintableBytes, // UNDEFINED: only the bytes 32..127 (a maker note's text)
    FirstByte,      // UNDEFINED: the first byte's number
};

// One tag the reader knows: its number, its name and how its value is shown.
struct TagInfo {
    std::int32_t number;
    std::string_view name;
    Presentation shown;
};

// The known tag `number`, or none.
const TagInfo* FindTag(std::int32_t number);
// The known tag named `name` (its letters in any case), or none.
const TagInfo* FindTagByName(std::string_view name);
// Every known tag, in the table's order.
std::span<const TagInfo> KnownTags();

// How the value of tag `number` is shown (AsType for a tag the reader does not know).
inline Presentation PresentationOf(std::int32_t number) {
    const TagInfo* info = FindTag(number);
    return info ? info->shown : Presentation::AsType;
}

// Each known name followed by ": ", in a fixed room: the reader copies the whole room and
// keeps what it needs, a copy of constant size.
struct PaddedName {
    std::array<char, 32> text;
    std::uint8_t size; // with the ": "
};
extern const std::array<PaddedName, 54> kPaddedNames;
// Index + 1 into the table (and kPaddedNames) of every 16-bit tag number, 0 for none.
extern const std::array<std::uint8_t, 65536> kTagIndex;

// "Tag #" and the number, then ": ".
void AppendGeneratedNameColon(TextBuffer& out, std::int32_t tagNumber);

// The name followed by ": ", appended to `out`: the known name, otherwise "Tag #" and the
// number. Inline: it runs for every entry.
inline void AppendTagNameColon(TextBuffer& out, std::int32_t tagNumber) {
    if (tagNumber >= 0 && tagNumber <= 65535) {
        if (const std::uint8_t at = kTagIndex[static_cast<std::size_t>(tagNumber)]) {
            const PaddedName& name = kPaddedNames[at - 1u];
            char* p = out.Room(name.text.size());
            std::memcpy(p, name.text.data(), name.text.size());
            out.Commit(p + name.size);
            return;
        }
    }
    AppendGeneratedNameColon(out, tagNumber);
}

} // namespace fennaway::exif
