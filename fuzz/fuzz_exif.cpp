// libFuzzer entry: the buffer parse, then the listing and a few queries; the walk of the
// JPEG markers that finds a whole Exif segment.
#include "exif/ExifSegment.h"
#include "exif/clsEXIF.h"

#include <cstdlib>

#include <cstddef>
#include <cstdint>
#include <string>

using fennaway::exif::clsEXIF;
using fennaway::exif::ExifError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    clsEXIF reader = clsEXIF::WithIniPath("/nonexistent/fennaway-fuzz/exif.ini");
    try {
        reader.ParseBytes("fuzz.jpg", {data, size});
    } catch (const ExifError&) {
    }
    const std::string list = reader.ListInfo();
    std::string text;
    for (const std::int32_t tag : {271, 274, 282, 318, 33434, 34665, 37121, 37377, 0}) {
        try {
            reader.MetaInfo(tag, text);
        } catch (const ExifError&) {
        }
    }
    // The marker walk of --full-exif: a segment found lies within the bytes given.
    for (const bool complete : {true, false}) {
        const auto found = fennaway::exif::FindExifSegment({data, size}, complete);
        using Outcome = fennaway::exif::SegmentSearch::Outcome;
        if (found.outcome == Outcome::Found &&
            (found.offset < 0 || found.length < 6 ||
             found.offset + found.length > static_cast<std::int64_t>(size)))
            std::abort();
        if (found.outcome == Outcome::NeedMore &&
            (complete || found.needed <= static_cast<std::int64_t>(size)))
            std::abort();
    }
    return list.empty() && text.empty() ? 0 : 0;
}
