#pragma once

// How exported cells are laid out, in standard C++ only, so that every program that writes
// the report or the clipboard text (the window, the command line) makes the same bytes.
// Texts are UTF-8; a column's width counts code points, never bytes or UTF-16 units.

#include "shared/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace fennaway {

// The width of one column of the report or the clipboard text: the most code points of any
// text fitted into it. Every writer of those texts, the command's included, widens here.
class ColumnWidth {
public:
    void Fit(std::string_view utf8) { width_ = std::max(width_, CodePointCount(utf8)); }
    void Fit(std::u16string_view utf16) { width_ = std::max(width_, CodePointCount(utf16)); }
    std::size_t Value() const { return width_; }

private:
    std::size_t width_ = 0;
};

// One cell: the text, then blanks up to `width`, then a tab. A text wider than its column
// (the list changed while it was read) is written whole, with no blanks. `length` is the
// text's code point count.
void AppendPaddedCell(std::string& line, std::string_view text, std::size_t length,
                      std::size_t width);

// The same, counting the text's code points.
void AppendPaddedCell(std::string& line, std::string_view text, std::size_t width);

// Ends a report line. Every line, the header too, ends with the tab of its last cell.
void EndReportLine(std::string& line);

// Ends a clipboard line: the last cell's tab goes, and so do the blanks at the end of the
// line (its padding and its own trailing blanks); then CRLF.
void EndClipboardLine(std::string& line);

} // namespace fennaway
