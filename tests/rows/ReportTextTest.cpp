#include "rows/ReportText.h"

#include <QString>

#include <gtest/gtest.h>

namespace fennaway {
namespace {

std::u16string_view Utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

TEST(ReportText, WidthsCountCodePointsNotBytesOrUtf16Units) {
    struct Case {
        const char* utf8;
        std::size_t codePoints;
    };
    const Case cases[] = {
        {"", 0},
        {"ExposureTime:", 13},
        {"Zo\xC3\xAB \xC3\x91"
         "and\xC3\xBA",
         9},                             // Latin with diacritics: 2 bytes each
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2}, // CJK: 3 bytes each
        {"\xF0\x9F\x93\xB7 x", 3},       // outside the BMP: a surrogate pair
        {"a\tb\r\nc", 6},                // control characters count too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(CodePointCount(std::string_view(c.utf8)), c.codePoints);
        EXPECT_EQ(CodePointCount(Utf16(QString::fromUtf8(c.utf8))), c.codePoints);
    }
    // A lone surrogate (a list text can hold one) is one character; two in a row are two.
    EXPECT_EQ(CodePointCount(std::u16string_view(u"a\xDC00"
                                                 u"b",
                                                 3)),
              3u);
    EXPECT_EQ(CodePointCount(std::u16string_view(u"\xDBFF\xDBFF\xDC00", 3)), 2u);
}

// Every writer of a report or clipboard column widens it here: to its widest text, in code
// points whichever encoding the text comes in.
TEST(ReportText, ColumnWidthIsItsWidestTextInCodePoints) {
    ColumnWidth width;
    EXPECT_EQ(width.Value(), 0u);
    width.Fit(std::string_view("Value"));
    EXPECT_EQ(width.Value(), 5u);
    width.Fit(std::string_view("\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5\xE6\x9C\xAC")); // 4, 12 bytes
    EXPECT_EQ(width.Value(), 5u);
    width.Fit(Utf16(QString::fromUtf8("\xF0\x9F\x93\xB7 K\xC3\xB6ln"))); // 6, 7 units
    EXPECT_EQ(width.Value(), 6u);
    width.Fit(std::string_view("Gr\xC3\xBC\xC3\x9F"
                               "e!")); // 6 code points, 8 bytes
    EXPECT_EQ(width.Value(), 6u);
    width.Fit(std::string_view(""));
    EXPECT_EQ(width.Value(), 6u);
}

TEST(ReportText, PaddedCellAndLineEnds) {
    struct Case {
        std::string_view text;
        std::size_t width;
        std::string_view report; // cell + report line end
        std::string_view clip;   // the same cell as a clipboard line's last cell
    };
    const Case cases[] = {
        {"Acme", 5, "Acme \t\r\n", "Acme\r\n"},
        {"ExposureTime:", 13, "ExposureTime:\t\r\n", "ExposureTime:\r\n"},
        {"", 3, "   \t\r\n", "\r\n"},
        // Wider than the column (the list changed meanwhile): whole, no blanks.
        {"1/1250", 3, "1/1250\t\r\n", "1/1250\r\n"},
        // The cell's own trailing blanks go on the clipboard; inner ones stay.
        {"a b  ", 5, "a b  \t\r\n", "a b\r\n"},
        {"a\tb", 3, "a\tb\t\r\n", "a\tb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        std::string report;
        AppendPaddedCell(report, c.text, CodePointCount(c.text), c.width);
        EndReportLine(report);
        EXPECT_EQ(report, c.report);

        std::string clip;
        AppendPaddedCell(clip, c.text, CodePointCount(c.text), c.width);
        EndClipboardLine(clip);
        EXPECT_EQ(clip, c.clip);
    }
    // An empty last cell leaves the clipboard line ending with the tab before it.
    std::string line;
    AppendPaddedCell(line, "Note:", 5, 7);
    AppendPaddedCell(line, "", 0, 4);
    EndClipboardLine(line);
    EXPECT_EQ(line, "Note:  \t\r\n");
}

} // namespace
} // namespace fennaway
