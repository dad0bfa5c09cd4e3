/*
 * Checks the plain-text report writer byte for byte. WriteTextReport pads every tag and value to
 * the widest cell in its column, counting unchecked rows too. It writes only checked rows under a
 * header and moves a progress sink through fixed values, per-row percentages and captions.
 * SaveResultsAsTextFile is driven through FeatureKit's fake dialogs and window to cover cancel,
 * the pointer and paths that cannot be created. Failures come from a QSaveFile subclass that stops
 * taking bytes and from lists cleared mid-write; each must give exactly one report and leave any
 * old file as it was.
 */
#include "export/TextReport.h"
#include "export/ReportFixture.h"
#include "platform/Yield.h"
#include "support/FeatureKit.h"
#include "support/QtApp.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace fennaway::testing {
namespace {

using namespace reports;

// Location text every report from the writer is expected to carry, compared whole, including the
// trailing space.
const QString kWriter = QStringLiteral("in Fennaway2021/08/31.Main.SaveListviewProperlySpaced ");

class TextReportTest : public ::testing::Test {
protected:
    // A QApplication must exist before any QTimer or event processing. Yielding on every call is
    // switched on so timers queued by a test run at the writer's yield points, and TearDown
    // switches it off so later tests see the default.
    void SetUp() override {
        EnsureQApplication();
        ASSERT_TRUE(dir.isValid());
        SetYieldEveryCall(true);
    }
    void TearDown() override { SetYieldEveryCall(false); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Returns the bytes actually on disk, so cases compare the written file rather than any text
    // held in memory; the default name makes repeated calls reuse one path.
    QByteArray Write(const ListModel& list, const QString& name = QStringLiteral("r.txt")) {
        WriteTextReport(list, Path(name), &progress, reporter);
        return ReadAll(Path(name));
    }

    QTemporaryDir dir;
    RecordingReporter reporter;
    RecordingProgress progress;
};

TEST_F(TextReportTest, WritesTheHeaderAndCheckedRowsPaddedByteForByte) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        QByteArray file;
    };
    // Widths come from the header words and from every row: in the first case ExposureTime: (13
    // characters) widens Tag to 13, and Value (5) beats Acme and 60. Each cell is left-aligned and
    // followed by a tab, and each line ends with a tab and CR LF.
    const Case cases[] = {
        {"two checked rows",
         {{"Make:", "Acme"}, {"ExposureTime:", "60"}},
         "Tag          \tValue\t\r\n"
         "Make:        \tAcme \t\r\n"
         "ExposureTime:\t60   \t\r\n"},
        {"empty list", {}, "Tag\tValue\t\r\n"},
        {"nothing checked: the header is padded to every row",
         {{"ExposureTime:", "1/125000", false}, {"Make:", "Acme", false}},
         "Tag          \tValue   \t\r\n"},
        {"unchecked rows leave no line but widen their columns",
         {{"FILE", "/p/a.jpg"}, {"ExposureTime:", "1/125", false}, {"", ""}},
         "Tag          \tValue   \t\r\n"
         "FILE         \t/p/a.jpg\t\r\n"
         "             \t        \t\r\n"},
        {"tabs and line breaks inside a cell are written as they are",
         {{"UserComment:", "a\tb\r\nc"}},
         "Tag         \tValue \t\r\n"
         "UserComment:\ta\tb\r\nc\t\r\n"},
        {"widths count characters, not bytes or UTF-16 units",
         {{"Artist:", "Zo\u00eb \u00d1and\u00fa"},
          {"Make:", "\u65e5\u672c"},
          {"Lens:", QString::fromUtf8("\xF0\x9F\x93\xB7")}},
         "Tag    \tValue    \t\r\n"
         "Artist:\tZo\xC3\xAB \xC3\x91"
         "and\xC3\xBA\t\r\n"
         "Make:  \t\xE6\x97\xA5\xE6\x9C\xAC       \t\r\n"
         "Lens:  \t\xF0\x9F\x93\xB7        \t\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = ResultsList(c.rows);
        EXPECT_EQ(Write(*list), c.file);
        // A successful write must not report anything.
        EXPECT_TRUE(reporter.reports.empty());
    }
}

TEST_F(TextReportTest, ProgressRunsThroughItsValuesAndCaptionsFor2500Rows) {
    // With row 1000 unchecked, neither its value nor the (1000) caption appears, while (2000)
    // still does.
    for (const bool row1000Checked : {true, false}) {
        SCOPED_TRACE(row1000Checked ? "all checked" : "row 1000 unchecked");
        std::vector<Row> rows(2500, Row{"Make:", "Acme"});
        rows[999].checked = row1000Checked;
        const auto list = ResultsList(rows);
        progress.events.clear();
        WriteTextReport(*list, Path("r"), &progress, reporter);
        ASSERT_TRUE(reporter.reports.empty());

        // The caption names the file without its folder.
        const QString name = QStringLiteral("Writing file: r");
        // Three plain captions come first, then the thousand-row captions, then Done. and the
        // resting Progress Bar caption.
        std::vector<QString> captions = {name, name, name};
        if (row1000Checked)
            captions.push_back(name + " (1000)");
        captions.insert(captions.end(), {name + " (2000)", "Done.", "Progress Bar"});
        EXPECT_EQ(progress.Captions(), captions);

        const std::vector<double> values = progress.Values();
        // Three fixed values, one per checked row, then 100 for Done and 0 at rest: 3 + 2500 + 2 =
        // 2505 when every row is checked.
        ASSERT_EQ(values.size(), 3u + (row1000Checked ? 2500u : 2499u) + 2u);
        EXPECT_EQ(values[0], 1);
        EXPECT_EQ(values[1], 10);
        EXPECT_EQ(values[2], 20);
        EXPECT_DOUBLE_EQ(values[3], 0.08);     // (1 + 2500 div 2000) / 2500 * 100
        EXPECT_DOUBLE_EQ(values[3 + 998], 40); // row 999
        // Here row i's value works out as (i + 1) / 2500 * 100, because 2500 div 2000 is 1. Row
        // 1000 gives 1001 / 25 = 40.04; when it is unchecked, the next value belongs to row 1001,
        // 1002 / 25 = 40.08.
        EXPECT_DOUBLE_EQ(values[3 + 999], row1000Checked ? 40.04 : 40.08);
        // The last row gives 2501 / 25 = 100.04, just over 100, before the separate 100 for Done.
        EXPECT_DOUBLE_EQ(values[values.size() - 3], 100.04);
        EXPECT_EQ(values[values.size() - 2], 100);
        EXPECT_EQ(values.back(), 0);
    }
    // Each caption at its moment: "(1000)" comes right after row 1000's value.
    const auto list = ResultsList(std::vector<Row>(1000, Row{"A", "B"}));
    progress.events.clear();
    Write(*list);
    const auto& e = progress.events;
    using Event = std::variant<double, QString>;
    ASSERT_GE(e.size(), 6u);
    EXPECT_EQ(e[e.size() - 6], Event(100.0));
    EXPECT_EQ(e[e.size() - 5], Event(QStringLiteral("Writing file: r.txt (1000)")));
    EXPECT_EQ(e[e.size() - 4], Event(100.0));
}

TEST_F(TextReportTest, SaveDialogNamesTheFileAsTypedAndCancelWritesNothing) {
    const auto list = ResultsList({{"Make:", "Acme"}});
    FeatureKit kit;
    FakeFileDialogs& fileDialogs = kit.fileDialogs;
    const FakeWindow& window = kit.window;
    // The fake save dialog answers in order: first an empty string, taken as cancel, then the
    // typed path.
    fileDialogs.saveResults = {QString(), Path("report")};

    SaveResultsAsTextFile(kit.Context(&reporter), *list); // cancelled
    EXPECT_TRUE(FolderEntries(dir.path()).isEmpty());
    EXPECT_TRUE(window.pointers.empty());
    EXPECT_TRUE(window.progress.events.empty());

    SaveResultsAsTextFile(kit.Context(&reporter), *list);
    ASSERT_EQ(fileDialogs.saveCalls.size(), 2u);
    EXPECT_EQ(fileDialogs.saveCalls[1].title, "Save");
    EXPECT_EQ(fileDialogs.saveCalls[1].filterOrPreselected,
              "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"report"}); // no ".txt" added
    // Make: is 5 characters, so Tag gets one space; Acme gets one space to match Value.
    EXPECT_EQ(ReadAll(Path("report")), "Tag  \tValue\t\r\nMake:\tAcme \t\r\n");
    // The pointer is busy only while the file is written and is restored afterwards.
    EXPECT_EQ(window.pointers, (std::vector{PointerState::Busy, PointerState::Default}));
    EXPECT_TRUE(reporter.reports.empty());
}

// The dialog has already asked; an existing file is then replaced whole.
TEST_F(TextReportTest, ReplacesAnExistingFileWhole) {
    // A longer file already at the path shows that the new report replaces it rather than
    // overwriting its first bytes.
    QFile old(Path("r.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();
    const auto list = ResultsList({{"A:", "b"}});
    EXPECT_EQ(Write(*list), "Tag\tValue\t\r\nA: \tb    \t\r\n");
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"r.txt"});
}

TEST_F(TextReportTest, AnUncreatableFileIsReportedOnceAndNothingIsWritten) {
    QFile blocker(Path("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // Three ways creation fails: the path is an existing folder, its parent folder is missing, or
    // its parent is a plain file.
    const QString paths[] = {Path("folder"), Path("missing/r.txt"), Path("plain-file/r.txt")};
    std::vector<Row> rows(3000, Row{"Make:", "Acme"});
    const auto list = ResultsList(rows);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // The reporter belongs to the fixture, so it is emptied for each path; the kit and its
        // fake window are fresh each time.
        reporter.reports.clear();
        FeatureKit kit;
        kit.fileDialogs.saveResults = {path};
        const FakeWindow& window = kit.window;
        SaveResultsAsTextFile(kit.Context(&reporter), *list);

        ASSERT_EQ(reporter.reports.size(), 1u);
        EXPECT_EQ(reporter.reports[0].location, kWriter);
        EXPECT_EQ(reporter.reports[0].step, 156);
        EXPECT_FALSE(reporter.reports[0].description.isEmpty());
        // No row progress and no "Done.": the bar goes back to rest, the pointer too.
        EXPECT_EQ(window.progress.Values(), (std::vector<double>{1, 10, 0}));
        EXPECT_EQ(window.progress.Captions().back(), "Progress Bar");
        EXPECT_EQ(window.pointers, (std::vector{PointerState::Busy, PointerState::Default}));
        // Nothing is left beside the two entries made above, and the folder stays empty.
        EXPECT_EQ(FolderEntries(dir.path()), (QStringList{"folder", "plain-file"}));
        EXPECT_TRUE(FolderEntries(Path("folder")).isEmpty());
    }
}

// A file whose writes start failing after `budget` bytes, as on a full disk.
class FullDiskFile final : public QSaveFile {
public:
    // budget counts the bytes still accepted.
    FullDiskFile(const QString& path, qint64 budget) : QSaveFile(path), budget_(budget) {}

protected:
    // A write larger than the remaining budget fails whole with -1 and an error string and takes
    // nothing from the budget. Smaller writes pass on to QSaveFile, which writes to its own
    // temporary file until commit.
    qint64 writeData(const char* data, qint64 length) override {
        if (length > budget_) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        budget_ -= length;
        return QSaveFile::writeData(data, length);
    }

private:
    qint64 budget_;
};

TEST_F(TextReportTest, FailuresPartWayKeepTheOldFileAndLeaveNoTemporaryFile) {
    const QByteArray oldBytes = "the user's own file\n";
    // Puts the user's file back before each case, since the old bytes must survive every failure.
    const auto restoreOld = [&] {
        QFile old(Path("r.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(oldBytes);
    };
    struct Case {
        const char* name;
        std::function<void(ListModel&)> arrange; // before the writing starts
        int step;
        QString description;
        // 1 << 30 bytes is far more than 500 short rows need, so only the first case runs out of
        // space.
        qint64 budget = 1 << 30;
    };
    const Case cases[] = {
        {"the disk fills up after the header", {}, 222, "No space left on device", 200},
        {"the list is cleared while rows are written",
         [this](ListModel& list) {
             // "Clear Results" between rows 3 and 4 (values 1, 10 and 20 come first).
             progress.onValue = [this, &list](double) {
                 // The clear runs only the first time the count is six; later values make the
                 // count seven and more.
                 if (progress.Values().size() == 6)
                     list.Clear();
             };
         },
         188, "Index out of bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restoreOld();
        reporter.reports.clear();
        progress.events.clear();
        // Reset for each case so that a callback from the previous case, which holds a reference
        // to that case's list, never runs.
        progress.onValue = nullptr;
        const auto list = ResultsList(std::vector<Row>(500, Row{"Make:", "Acme"}));
        if (c.arrange)
            c.arrange(*list);
        // The factory makes the writer build its file as a FullDiskFile with this case's budget.
        WriteTextReport(*list, Path("r.txt"), &progress, reporter, [&c](const QString& path) {
            return std::make_unique<FullDiskFile>(path, c.budget);
        });
        ASSERT_EQ(reporter.reports.size(), 1u);
        EXPECT_EQ(reporter.reports[0].location, kWriter);
        EXPECT_EQ(reporter.reports[0].step, c.step);
        EXPECT_EQ(reporter.reports[0].description, c.description);
        // Whichever step fails, the target keeps its old bytes and no temporary file remains
        // beside it.
        EXPECT_EQ(ReadAll(Path("r.txt")), oldBytes);
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{"r.txt"});
        EXPECT_EQ(progress.Captions().back(), "Progress Bar");
        EXPECT_EQ(progress.Values().back(), 0);
    }
    // Dropped again because the callback refers to a list that no longer exists once the loop
    // ends.
    progress.onValue = nullptr;
}

// Cleared before the widths are known: nothing is created at all.
TEST_F(TextReportTest, AListClearedWhileWidthsAreCountedIsReportedOnce) {
    const auto list = ResultsList(std::vector<Row>(50, Row{"Make:", "Acme"}));
    // A zero-delay timer cannot fire until the writer processes events, so the clear lands inside
    // the width count.
    QTimer::singleShot(0, [&] { list->Clear(); }); // runs at the first yield
    // A null progress sink is accepted.
    WriteTextReport(*list, Path("r.txt"), nullptr, reporter);
    ASSERT_EQ(reporter.reports.size(), 1u);
    // This step, 126, differs from the create failure (156) and the row failure (188).
    EXPECT_EQ(reporter.reports[0].step, 126);
    EXPECT_TRUE(FolderEntries(dir.path()).isEmpty());
}

} // namespace
} // namespace fennaway::testing
