#include "cli/FileResult.h"

#include "rows/ResultRows.h"

#include <string_view>

namespace fennaway::cli {

void TakeReaderOutcome(FileResult& result, const exif::clsEXIF& reader, ResultParts parts) {
    if (result.error.empty())
        result.error = reader.ReadRefusal();
    result.state = reader.State();
    if (parts != ResultParts::Entries || result.state != exif::ParseState::Parsed)
        reader.ListInfo(result.info);
    else
        result.info.clear();
    std::size_t count = 0;
    if (parts != ResultParts::Rows) {
        reader.ForEachEntry([&](std::string_view name, std::string_view text) {
            if (!IsShownEntry(name))
                return;
            if (count == result.entries.size())
                result.entries.emplace_back();
            EntryText& entry = result.entries[count++];
            entry.name.assign(name);
            entry.text.assign(text);
        });
    }
    result.entries.resize(count);
}

} // namespace fennaway::cli
