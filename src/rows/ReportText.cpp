/*
 * Lays out the report's and the clipboard text's cells: each cell's text gets blanks up to its
 * column's width in code points, then a tab; a report line keeps that last tab, a clipboard line
 * drops it.
 */
#include "rows/ReportText.h"

namespace fennaway {

void AppendPaddedCell(std::string& line, std::string_view text, std::size_t length,
                      std::size_t width) {
    line += text;
    // For example, "ab" (2 code points) in a column of width 5 gets three blanks before its tab.
    if (width > length)
        line.append(width - length, ' ');
    line += '\t';
}

void AppendPaddedCell(std::string& line, std::string_view text, std::size_t width) {
    AppendPaddedCell(line, text, CodePointCount(text), width);
}

void EndReportLine(std::string& line) {
    line += "\r\n";
}

void EndClipboardLine(std::string& line) {
    if (!line.empty() && line.back() == '\t')
        line.pop_back();
    // A line of blanks only has no non-blank, so it shrinks to nothing before its CRLF.
    const std::size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    line += "\r\n";
}

} // namespace fennaway
