#include "cli/FileResult.h"

#include "rows/ResultRows.h"

#include <string_view>

namespace fennaway::cli {

void TakeReaderOutcome(FileResult& result, const exif::clsEXIF& reader) {
    if (result.error.empty())
        result.error = reader.ReadRefusal();
    result.state = reader.State();
    result.info = reader.ListInfo();
    result.entries.clear();
    reader.ForEachEntry([&](std::string_view name, std::string_view text) {
        if (IsShownEntry(name))
            result.entries.push_back({std::string(name), std::string(text)});
    });
}

} // namespace fennaway::cli
