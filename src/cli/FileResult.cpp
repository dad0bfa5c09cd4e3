#include "cli/FileResult.h"

namespace fennaway::cli {

void TakeReaderOutcome(FileResult& result, const exif::ExifReader& reader) {
    if (result.error.empty())
        result.error = reader.ReadRefusal();
    result.state = reader.State();
    result.message.assign(reader.Message());
    result.ClearEntries();
    reader.ForEachEntry(
        [&](std::string_view tag, std::string_view text) { result.AddEntry(tag, text); });
}

} // namespace fennaway::cli
