// The rows that one file's outcome adds to the results list (and to --report and the rows
// of fennaway-extract).
#include "rows/ResultRows.h"
#include "../../fuzz/IniFuzzInput.h"
#include "exif/ExifFixture.h"
#include "exif/ExifReader.h"
#include "shared/Utf8.h"
#include "support/ReaderListing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fennaway {
void PrintTo(const ResultRow& row, std::ostream* os) {
    *os << ::testing::PrintToString(row.tag) << " " << ::testing::PrintToString(row.value);
}
} // namespace fennaway

namespace {

using fennaway::ResultRow;
using fennaway::exif::ExifReader;
using fixture::Ascii;
using fixture::Blob;
using fixture::Bytes;

// An outcome as a test states it.
struct Outcome {
    std::string message;
    std::vector<std::pair<std::string, std::string>> entries; // Tag cell, text
    std::string_view Message() const { return message; }
    template <typename OnEntry> void ForEachEntry(OnEntry&& onEntry) const {
        for (const auto& [tag, text] : entries)
            onEntry(std::string_view(tag), std::string_view(text));
    }
};

std::vector<ResultRow> RowsAfterFileRow(const Outcome& outcome) {
    std::vector<ResultRow> rows = fennaway::ResultRowsOf("/photos/a.jpg", outcome);
    EXPECT_EQ(rows.front(), (ResultRow{"FILE", "/photos/a.jpg"}));
    rows.erase(rows.begin());
    return rows;
}

TEST(ResultRows, Outcomes) {
    struct C {
        const char* name;
        Outcome outcome;
        std::vector<ResultRow> rows; // after the file row
    };
    const std::vector<C> cases = {
        {"NoEntries", {}, {}},
        {"NamedEntriesThenSeparator",
         {"", {{"Make:", "Canon"}, {"Model:", "EOS"}, {"ExifOffset:", "38"}}},
         {{"Make:", "Canon"}, {"Model:", "EOS"}, {"ExifOffset:", "38"}, {"", ""}}},
        {"UnnamedSkipped",
         {"", {{"Tag #256:", "640"}, {"Make:", "Canon"}, {"Tag #34853:", "20"}}},
         {{"Make:", "Canon"}, {"", ""}}},
        {"OnlyUnnamedStillSeparated", {"", {{"Tag #1:", "x"}}}, {{"", ""}}},
        {"NotExifMessage",
         {"File is not in EXIF format.", {}},
         {{"", "File is not in EXIF format."}}},
        {"FailedMessage", {"Could not open the file.", {}}, {{"", "Could not open the file."}}},
        {"ValueWithColons",
         {"", {{"DateTime:", "2021:08:31 10:00:00"}}},
         {{"DateTime:", "2021:08:31 10:00:00"}, {"", ""}}},
        {"EmptyValue", {"", {{"Make:", ""}}}, {{"Make:", ""}, {"", ""}}},
        {"CrLfInValue",
         {"", {{"UserComment:", "first\r\nsecond: part\r\nTag #1 text\r\nthird"}}},
         {{"UserComment:", "first"},
          {"", "second: part"},
          {"", "Tag #1 text"},
          {"", "third"},
          {"", ""}}},
        // A photo's own text cannot pose as the tags the camera wrote.
        {"ValueLinesLookingLikeTags",
         {"",
          {{"ImageDescription:", "sunset\r\nMake: Evil\r\nDateTimeOriginal: 1999:01:01 00:00:00"},
           {"Make:", "Canon"}}},
         {{"ImageDescription:", "sunset"},
          {"", "Make: Evil"},
          {"", "DateTimeOriginal: 1999:01:01 00:00:00"},
          {"Make:", "Canon"},
          {"", ""}}},
        {"ValueEndingInCrLf", {"", {{"Make:", "a\r\n"}}}, {{"Make:", "a"}, {"", ""}, {"", ""}}},
        {"UnnamedEntryShowsItsFurtherLines",
         {"", {{"Tag #5:", "a\r\nb: c"}, {"Make:", "X"}}},
         {{"", "b: c"}, {"Make:", "X"}, {"", ""}}},
        {"LoneLineBreaksKept", {"", {{"Make:", "a\rb\nc\r"}}}, {{"Make:", "a\rb\nc\r"}, {"", ""}}},
        {"OnlyLineBreaks",
         {"", {{"Make:", "\r\n\r\n"}}},
         {{"Make:", ""}, {"", ""}, {"", ""}, {"", ""}}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowsAfterFileRow(c.outcome), c.rows);
    }
}

// A line after a line break inside a value: the whole line under an empty Tag cell, whatever
// it holds.
TEST(ResultRows, ContinuationLines) {
    for (const std::string_view line :
         {"second: part", "2021:08:31 10:00", "third", "", "Make:", "Make:X", "B:\xC3\xA9x",
          "Tag #1 text", "Tag#1: x", " : y"}) {
        SCOPED_TRACE(testing::PrintToString(line));
        std::vector<ResultRow> rows;
        fennaway::ContinuationRow(line, [&](std::string_view tag, std::string_view value) {
            rows.push_back({std::string(tag), std::string(value)});
        });
        EXPECT_EQ(rows, (std::vector<ResultRow>{{"", std::string(line)}}));
    }
}

// ---- the rows from the entries against the rows split out of the whole listing ----

// The rows as the listing's lines give them: the first line of each entry split at its first
// ":", one character skipped after it, unless it starts "Tag #"; every other line whole under
// an empty Tag cell. How the rows were once made, kept as the check of the rule above;
// `lineCounts` holds how many lines each entry's text takes, which the listing cannot tell.
std::vector<ResultRow> RowsSplitFromListing(std::string_view path, std::string_view info,
                                            const std::vector<std::size_t>& lineCounts) {
    std::vector<ResultRow> rows{{"FILE", std::string(path)}};
    if (info.empty())
        return rows;
    std::size_t entry = 0;
    std::size_t lineInEntry = 0;
    for (;;) {
        const std::size_t brk = info.find("\r\n");
        const std::string_view line = info.substr(0, brk);
        const bool inEntry = entry < lineCounts.size();
        if (!inEntry || lineInEntry > 0) {
            rows.push_back({"", std::string(line)});
        } else if (!line.starts_with("Tag #")) {
            const std::size_t colon = line.find(':');
            rows.push_back({std::string(line.substr(0, colon + 1)),
                            std::string(line.substr(fennaway::AfterNextChar(line, colon + 1)))});
        }
        if (inEntry && ++lineInEntry == lineCounts[entry]) {
            ++entry;
            lineInEntry = 0;
        }
        if (brk == std::string_view::npos)
            return rows;
        info.remove_prefix(brk + 2);
    }
}

Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() != ".md")
            files.push_back(e.path());
    return files;
}

void ExpectBothRoutesAgree(const ExifReader& reader, const std::string& name) {
    SCOPED_TRACE(name);
    std::vector<std::size_t> lineCounts;
    reader.ForEachEntry([&](std::string_view, std::string_view text) {
        std::size_t lines = 1;
        for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
             at = text.find("\r\n", at + 2))
            ++lines;
        lineCounts.push_back(lines);
    });
    EXPECT_EQ(fennaway::ResultRowsOf(name, reader),
              RowsSplitFromListing(name, fennaway::testing::ListingOf(reader), lineCounts));
}

TEST(ResultRows, BothRoutesAgree) {
    const std::filesystem::path fuzz = std::filesystem::path(FENNAWAY_SOURCE_DIR) / "fuzz";
    ExifReader reader = ExifReader::WithIniPath("/nonexistent/fennaway/exif.ini");
    int multiLine = 0;
    const auto countMultiLine = [&] {
        reader.ForEachEntry([&](std::string_view, std::string_view text) {
            multiLine += text.find("\r\n") != std::string_view::npos;
        });
    };

    // Values with line breaks in every place the rule cares about, and the fuzzers' inputs.
    std::vector<Bytes> images;
    for (const std::string_view text :
         {"a\r\nb: c\r\n", "\r\n", "x\r\nTag #9: y\r\nz", "p\r\nq:\xC3\xA9r\r\n\r\ns"}) {
        Blob blob;
        blob.ifd0 = {Ascii(270, text), Ascii(271, "Canon"), Ascii(0x1234, text)};
        images.push_back(blob.Build());
    }
    for (const char* folder : {"seeds", "regressions"})
        for (const auto& file : FilesIn(fuzz / folder))
            images.push_back(FileBytes(file));
    for (std::size_t i = 0; i < images.size(); ++i) {
        (void)reader.ReadBytes(images[i]);
        countMultiLine();
        ExpectBothRoutesAgree(reader, "image " + std::to_string(i));
    }

    // Through files, with the exif.ini texts of the fuzzers' seeds laid over them.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("fennaway-rows-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    for (const auto& file : FilesIn(fuzz / "seeds-ini")) {
        const Bytes bytes = FileBytes(file);
        const auto [ini, image] = fuzzinput::Split(bytes);
        std::ofstream(folder / "exif.ini", std::ios::binary | std::ios::trunc)
            .write(ini.data(), static_cast<std::streamsize>(ini.size()));
        std::ofstream(folder / "photo.jpg", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        ExifReader overlaid(folder.string());
        (void)overlaid.Read((folder / "photo.jpg").string());
        ExpectBothRoutesAgree(overlaid, file.string());
    }
    std::filesystem::remove_all(folder);

    // The corpus, as both programs read it.
    for (const auto& file : FilesIn(FENNAWAY_CORPUS_DIR)) {
        (void)reader.Read(file.string());
        countMultiLine();
        ExpectBothRoutesAgree(reader, file.string());
    }
    EXPECT_GE(multiLine, 8); // the route that splits values is taken
}

} // namespace
