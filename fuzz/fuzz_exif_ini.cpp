// libFuzzer entry: an exif.ini text and an image together, written to files and read through
// the path form (file window, exif.ini read, overlay and lookups), then the rows and a few
// queries.
#include "IniFuzzInput.h"
#include "exif/ExifReader.h"
#include "rows/ResultRows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

using fennaway::exif::ExifError;
using fennaway::exif::ExifReader;

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/fennaway-fuzz-ini-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        return std::string(name);
    }();
    return folder;
}

void Write(const std::string& path, const void* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [ini, image] = fuzzinput::Split({data, size});
    Write(Folder() + "/exif.ini", ini.data(), ini.size());
    const std::string photo = Folder() + "/photo.jpg";
    Write(photo, image.data(), image.size());

    ExifReader reader(Folder());
    (void)reader.Read(photo);
    std::size_t cells = 0;
    fennaway::ForEachOutcomeRow(reader, [&](std::string_view tag, std::string_view value) {
        cells += tag.size() + value.size();
    });
    std::string text;
    for (const std::int32_t tag : {271, 272, 274, 305, 34665, 36864, 37121, 0}) {
        try {
            reader.TagValue(tag, text);
        } catch (const ExifError&) {
        }
    }
    return cells == 0 && text.empty() ? 0 : 0;
}
