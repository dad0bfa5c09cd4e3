/*
 * Builds the result rows for one file: a row holding its path under kFileRowTag first, then one
 * row for each tag and value ForEachListingRow finds in `info`, in that order.
 */
#include "extract/ResultRows.h"

namespace fennaway {

std::vector<ResultRow> ResultRowsForFile(std::string_view path, std::string_view info) {
    std::vector<ResultRow> rows;
    rows.push_back({std::string(kFileRowTag), std::string(path)});
    ForEachListingRow(info, [&](std::string_view tag, std::string_view value) {
        rows.push_back({std::string(tag), std::string(value)});
    });
    return rows;
}

} // namespace fennaway
