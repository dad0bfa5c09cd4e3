// libFuzzer entry: the read from memory, then the rows and a few queries; the walk of the
// JPEG markers that finds a whole Exif segment.
#include "exif/ExifReader.h"
#include "exif/ExifSegment.h"
#include "rows/ResultRows.h"

#include <cstdlib>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fennaway::exif::ExifError;
using fennaway::exif::ExifReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ExifReader reader = ExifReader::WithIniPath("/nonexistent/fennaway-fuzz/exif.ini");
    (void)reader.ReadBytes({data, size});
    std::size_t cells = 0;
    fennaway::ForEachOutcomeRow(reader, [&](std::string_view tag, std::string_view value) {
        cells += tag.size() + value.size();
    });
    std::string text;
    for (const std::int32_t tag : {271, 274, 282, 318, 33434, 34665, 37121, 37377, 0}) {
        try {
            reader.TagValue(tag, text);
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
    return cells == 0 && text.empty() ? 0 : 0;
}
