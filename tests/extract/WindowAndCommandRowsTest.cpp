// The window's rows over real photos and damaged inputs are fennaway-extract's, byte for byte:
// both build them from the reader's entries by one rule, and nothing may let them drift apart.

#include "results/ResultsMenu.h"
#include "support/ListRows.h"
#include "support/PhotoFiles.h"
#include "support/ShellCommand.h"
#include "support/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fennaway::testing {
namespace {

namespace fs = std::filesystem;

// The corpus photos, then every fuzz seed and regression input, in a fixed order.
std::vector<std::string> Inputs() {
    // Each folder's regular files are gathered, leaving out .md and .txt notes, and sorted within
    // that folder. The folders are then joined in a fixed order: corpus, seeds, regressions.
    std::vector<std::string> files;
    const auto addFolder = [&](const fs::path& folder) {
        // With the error_code form of directory_iterator, an absent or unreadable folder yields an
        // empty range instead of throwing, so it just adds no files.
        std::error_code ec;
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file() && entry.path().extension() != ".md" &&
                entry.path().extension() != ".txt")
                found.push_back(entry.path().string());
        // directory_iterator order is unspecified, and sorting keeps the window's run order equal
        // to the command's argument order, which comes from the same vector.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    };
    addFolder(FENNAWAY_CORPUS_DIR);
    addFolder(fs::path(FENNAWAY_SOURCE_DIR) / "fuzz" / "seeds");
    addFolder(fs::path(FENNAWAY_SOURCE_DIR) / "fuzz" / "regressions");
    return files;
}

// A cell as the command writes it into a pipe: a backslash, tab, CR and LF escaped.
std::string Cell(const QString& text) {
    std::string cell;
    // The text is escaped byte by byte over its UTF-8 form. Bytes of multibyte characters never
    // equal these four ASCII values, so they pass through unchanged. Example: a value "a\tb"
    // becomes the five characters a, backslash, t, backslash, b.
    for (const char c : text.toStdString()) {
        switch (c) {
        // A literal backslash is doubled. Without this, a real backslash followed by "t" would
        // read the same as an escaped tab.
        case '\\':
            cell += "\\\\";
            break;
        case '\t':
            cell += "\\t";
            break;
        case '\r':
            cell += "\\r";
            break;
        case '\n':
            cell += "\\n";
            break;
        default:
            cell += c;
        }
    }
    return cell;
}

class WindowAndCommandRows : public WindowFixture {};

TEST_F(WindowAndCommandRows, AreTheSameOverTheCorpusAndTheFuzzInputs) {
    // A missing binary fails the test, but a missing corpus folder only skips it.
    const std::string extract = std::string(FENNAWAY_BIN_DIR) + "/fennaway-extract";
    ASSERT_TRUE(fs::exists(extract)) << extract << " is missing";
    if (!fs::exists(FENNAWAY_CORPUS_DIR))
        GTEST_SKIP() << "corpus folder " << FENNAWAY_CORPUS_DIR << " is absent";
    const std::vector<std::string> files = Inputs();

    // Each path gets a leading space, so the list follows the ini option directly in the command.
    std::string paths;
    for (const std::string& file : files)
        paths += " " + ShellQuote(file);
    const std::string exampleIni = std::string(FENNAWAY_SOURCE_DIR) + "/assets/exif.ini.example";

    // One window serves both passes. Both lists are cleared first so the second pass's rows are
    // not added after the first's.
    MainWindow& w = LoadedWindow();
    for (const bool withIni : {false, true}) {
        SCOPED_TRACE(withIni ? "with the example exif.ini" : "without exif.ini");
        // The copy happens only before the second pass. The first pass runs with no exif.ini in
        // the program folder, which matches the command's --no-ini.
        if (withIni)
            fs::copy_file(exampleIni, ProgramPath(QStringLiteral("exif.ini")).toStdString());
        w.resultsModel().Clear();
        w.fileModel().Clear();
        for (const std::string& file : files)
            w.fileModel().AppendRow(QString::fromStdString(file));
        w.startRun();
        // The window's rows are written in the command's pipe form, one "tag TAB value LF" line
        // per row, so the two compare as plain strings.
        std::string window;
        for (const ResultRow& row : ResultRows(w.resultsModel()))
            window += Cell(row.tag) + "\t" + Cell(row.value) + "\n";

        const std::string ini = withIni ? "--ini " + ShellQuote(exampleIni) : "--no-ini";
        // stderr is discarded, so only the rows printed on stdout are compared.
        const std::string command =
            CommandOutput(ShellQuote(extract) + " " + ini + paths + " 2>/dev/null");
        EXPECT_EQ(window, command);
        // If both sides produced nothing, the equality above would still pass. Over 1000 lines
        // shows the inputs were actually read.
        EXPECT_GT(std::count(window.begin(), window.end(), '\n'), 1000);
    }
}

// A value's further lines are the value's, whatever they hold: they cannot pose as tags the
// camera wrote, in the window, in the command's rows or for "Tick Rows Named".
TEST_F(WindowAndCommandRows, ValueLinesDoNotPoseAsTags) {
    fixture::Blob blob;
    // The description holds CRLF-separated lines that start like the "Make:" and
    // "DateTimeOriginal:" tags written after it.
    blob.ifd0 = {
        fixture::Ascii(270, "sunset\r\nMake: Evil\r\nDateTimeOriginal: 1999:01:01 00:00:00"),
        fixture::Ascii(271, "Canon")};
    blob.exif = {fixture::Ascii(36867, "2021:08:31 10:00:00")};
    const QString photo = WritePhoto(ProgramPath(QStringLiteral("sunset.jpg")), blob);

    MainWindow& w = LoadedWindow();
    w.fileModel().AppendRow(photo);
    w.startRun();
    const std::vector<ResultRow> rows = ResultRows(w.resultsModel());
    // Each further line of the description becomes a row with an empty tag. Only rows 4 and 6
    // carry the real Make and DateTimeOriginal tags.
    const std::vector<ResultRow> expected = {{"FILE", photo},
                                             {"ImageDescription:", "sunset"},
                                             {"", "Make: Evil"},
                                             {"", "DateTimeOriginal: 1999:01:01 00:00:00"},
                                             {"Make:", "Canon"},
                                             {"ExifOffset:", "50"},
                                             {"DateTimeOriginal:", "2021:08:31 10:00:00"},
                                             {"", ""}};
    ASSERT_EQ(rows, expected);

    std::string window;
    for (const ResultRow& row : rows)
        window += Cell(row.tag) + "\t" + Cell(row.value) + "\n";
    const std::string extract = std::string(FENNAWAY_BIN_DIR) + "/fennaway-extract";
    // Run alone on the same photo, the command must print exactly the rows the window shows.
    EXPECT_EQ(CommandOutput(ShellQuote(extract) + " --no-ini " + ShellQuote(photo.toStdString())),
              window);

    // For rows 4 and 6, TickRowsNamed must tick only that row, not rows 2 or 3, whose values begin
    // with the same names.
    for (const int real : {4, 6}) {
        // Every tick is cleared first, so each pass checks only what TickRowsNamed itself ticked.
        w.resultsModel().SetCheckedRange(0, w.resultsModel().Size() - 1, false);
        w.resultsMenuHandlers().TickRowsNamed(real);
        for (int r = 0; r < w.resultsModel().Size(); ++r)
            EXPECT_EQ(w.resultsModel().Checked(r), r == real) << "row " << r;
    }
}

} // namespace
} // namespace fennaway::testing
