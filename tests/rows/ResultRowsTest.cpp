// The rows that one reader listing adds to the results list.
#include "rows/ResultRows.h"

#include <gtest/gtest.h>

namespace {

using fennaway::ResultRow;
using fennaway::ResultRowsForFile;

TEST(ResultRows, Listings) {
    struct C {
        const char* name;
        std::string info;
        std::vector<ResultRow> rows; // after the file row
    };
    const std::vector<C> cases = {
        {"Empty", "", {}},
        {"NamedEntriesThenSeparator",
         "Make: Canon\r\nModel: EOS\r\nExifOffset: 38\r\n",
         {{"Make:", "Canon"}, {"Model:", "EOS"}, {"ExifOffset:", "38"}, {"", ""}}},
        {"UnnamedSkipped",
         "Tag #256: 640\r\nMake: Canon\r\nTag #34853: 20\r\n",
         {{"Make:", "Canon"}, {"", ""}}},
        {"NotExifMessage", "File is not in EXIF format.", {{"", "File is not in EXIF format."}}},
        {"FailedMessage", "Could not open the file.", {{"", "Could not open the file."}}},
        {"ValueWithColons",
         "DateTime: 2021:08:31 10:00:00\r\n",
         {{"DateTime:", "2021:08:31 10:00:00"}, {"", ""}}},
        {"CrLfInValue",
         "UserComment: first\r\nsecond: part\r\nTag #1 text\r\nthird\r\n",
         {{"UserComment:", "first"}, {"second:", "part"}, {"", "third"}, {"", ""}}},
        {"EmptyValue", "Make: \r\n", {{"Make:", ""}, {"", ""}}},
        {"ColonAtEnd", "Make:\r\n", {{"Make:", ""}, {"", ""}}},
        {"NoBlankAfterColon", "Make:X\r\n", {{"Make:", ""}, {"", ""}}},
        // one character after the ":" is skipped, however many bytes it takes
        {"TwoByteCharAfterColon", "B:\xC3\xA9x\r\n", {{"B:", "x"}, {"", ""}}},
        {"ThreeByteCharAfterColon", "B:\xE2\x82\xACx\r\n", {{"B:", "x"}, {"", ""}}},
        {"FourByteCharAfterColon", "B:\xF0\x9F\x93\xB7xy", {{"B:", "xy"}}},
        {"CharAtLineEnd", "B:\xC3\xA9\r\n", {{"B:", ""}, {"", ""}}},
        {"TagHashOnlyAtTheStart",
         "Make: Tag #1\r\nsee Tag #2\r\n",
         {{"Make:", "Tag #1"}, {"", "see Tag #2"}, {"", ""}}},
        {"LoneLineBreaksKept", "Make: a\rb\nc\r\n", {{"Make:", "a\rb\nc"}, {"", ""}}},
        {"TagHashNeedsItsBlank",
         "Tag#1: x\r\nTag : y\r\n",
         {{"Tag#1:", "x"}, {"Tag :", "y"}, {"", ""}}},
        {"EmptyLines", "\r\n\r\n", {{"", ""}, {"", ""}, {"", ""}}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ResultRow> expected{{"FILE", "/photos/a.jpg"}};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(ResultRowsForFile("/photos/a.jpg", c.info), expected);
    }
}

// The window reads a file only once its file row is out, so a failed read shows under it.
TEST(ResultRows, TheListingIsReadAfterTheFileRow) {
    std::vector<ResultRow> rows;
    std::size_t rowsWhenRead = 0;
    fennaway::ForEachResultRowAsRead(
        "/photos/a.jpg",
        [&] {
            rowsWhenRead = rows.size();
            return std::string("Make: Acme\r\n");
        },
        [&](std::string_view tag, std::string_view value) {
            rows.push_back({std::string(tag), std::string(value)});
        });
    EXPECT_EQ(rowsWhenRead, 1u);
    EXPECT_EQ(rows,
              (std::vector<ResultRow>{{"FILE", "/photos/a.jpg"}, {"Make:", "Acme"}, {"", ""}}));
}

} // namespace
