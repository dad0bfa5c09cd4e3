#pragma once

#include "shared/Utf8.h"

#include <string>
#include <string_view>
#include <vector>

namespace fennaway {

// The Tag cell of the row that opens each file's rows; its Value cell holds the path.
inline constexpr std::string_view kFileRowTag = "FILE";

// One row of the results list: the "Tag" cell and the "Value" cell.
struct ResultRow {
    std::string tag;
    std::string value;
    bool operator==(const ResultRow&) const = default;
};

// Whether the listing line of an entry, which starts with the entry's name, becomes a row:
// the lines of unnamed entries ("Tag #...") never do.
inline bool IsShownEntry(std::string_view nameOrLine) {
    return !nameOrLine.starts_with("Tag #");
}

// Calls `onRow(tag, value)` for every row that one reader listing adds after the file row:
// named entries, the message of a file that was not read, and the separator from the final
// line break. Lines of unnamed entries ("Tag #...") are left out.
template <typename OnRow> void ForEachListingRow(std::string_view info, OnRow&& onRow) {
    if (info.empty())
        return;
    for (;;) {
        const std::size_t brk = info.find("\r\n");
        const std::string_view line = info.substr(0, brk);
        if (IsShownEntry(line)) {
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos)
                onRow(std::string_view(), line);
            else // the value starts after ":" and one character, the blank of ": "
                onRow(line.substr(0, colon + 1), line.substr(AfterNextChar(line, colon + 1)));
        }
        if (brk == std::string_view::npos)
            return;
        info.remove_prefix(brk + 2);
    }
}

// Calls `onRow(tag, value)` for every row one file gives: the file row (kFileRowTag, the
// path), then the rows of the listing `readListing()` returns. The listing is asked for once
// the file row is out, so a reader that fails part-way is reported under its file's row.
template <typename ReadListing, typename OnRow>
void ForEachResultRowAsRead(std::string_view path, ReadListing&& readListing, OnRow&& onRow) {
    onRow(kFileRowTag, path);
    const auto& info = readListing();
    ForEachListingRow(std::string_view(info), onRow);
}

// The same for a listing already at hand.
template <typename OnRow>
void ForEachResultRow(std::string_view path, std::string_view info, OnRow&& onRow) {
    ForEachResultRowAsRead(
        path, [info] { return info; }, onRow);
}

// The rows of one file, collected.
inline std::vector<ResultRow> ResultRowsForFile(std::string_view path, std::string_view info) {
    std::vector<ResultRow> rows;
    ForEachResultRow(path, info, [&](std::string_view tag, std::string_view value) {
        rows.push_back({std::string(tag), std::string(value)});
    });
    return rows;
}

} // namespace fennaway
