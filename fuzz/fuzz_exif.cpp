// libFuzzer entry: the buffer parse, then the listing and a few queries.
#include "exif/clsEXIF.h"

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
    return list.empty() && text.empty() ? 0 : 0;
}
