#pragma once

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

// Whether an entry becomes a row: unnamed entries ("Tag #...") never show.
inline bool IsShownEntry(std::string_view tag) {
    return !tag.starts_with("Tag #");
}

// How a line after a line break (CR LF) inside a value becomes a row: the whole line as the
// Value cell under an empty Tag cell. Splitting it at a ":" would let a photo's own text
// ("Make: Evil") pose as a tag the camera wrote.
template <typename OnRow> void ContinuationRow(std::string_view line, OnRow&& onRow) {
    onRow(std::string_view(), line);
}

// The rows of one entry: the first line of its text under its Tag cell ("Make:") unless the
// entry is unnamed, then every further line through ContinuationRow (an empty one where the
// text ends in CR LF).
template <typename OnRow>
void ForEachEntryRow(std::string_view tag, std::string_view text, OnRow&& onRow) {
    std::size_t brk = text.find("\r\n");
    if (IsShownEntry(tag))
        onRow(tag, text.substr(0, brk));
    while (brk != std::string_view::npos) {
        text.remove_prefix(brk + 2);
        brk = text.find("\r\n");
        ContinuationRow(text.substr(0, brk), onRow);
    }
}

// Calls `onRow(tag, value)` for every row that one file's outcome adds after its file row.
// `outcome` is what reading the file gave: `Message()`, what a file that was not parsed shows
// (empty for one that was), and `ForEachEntry(onEntry)`, which calls onEntry(tag, text) for
// every entry in order. A file not parsed gives one row, its message; a parsed one the rows of
// its entries and, when it has any, an empty row that separates it from the next file. An
// outcome that left some entries out (`EntriesLeftOut()`, where it has one) keeps that row,
// so a selection of tags changes no file's other rows.
template <typename Outcome, typename OnRow>
void ForEachOutcomeRow(const Outcome& outcome, OnRow&& onRow) {
    if (const std::string_view message = outcome.Message(); !message.empty()) {
        onRow(std::string_view(), message);
        return;
    }
    bool any = false;
    outcome.ForEachEntry([&](std::string_view tag, std::string_view text) {
        any = true;
        ForEachEntryRow(tag, text, onRow);
    });
    if constexpr (requires { outcome.EntriesLeftOut(); })
        any = any || outcome.EntriesLeftOut();
    if (any)
        onRow(std::string_view(), std::string_view());
}

// The file row (kFileRowTag, the path), then the rows of the file's outcome.
template <typename Outcome, typename OnRow>
void ForEachResultRow(std::string_view path, const Outcome& outcome, OnRow&& onRow) {
    onRow(kFileRowTag, path);
    ForEachOutcomeRow(outcome, onRow);
}

// The rows of one file, collected.
template <typename Outcome>
std::vector<ResultRow> ResultRowsOf(std::string_view path, const Outcome& outcome) {
    std::vector<ResultRow> rows;
    ForEachResultRow(path, outcome, [&](std::string_view tag, std::string_view value) {
        rows.push_back({std::string(tag), std::string(value)});
    });
    return rows;
}

} // namespace fennaway
