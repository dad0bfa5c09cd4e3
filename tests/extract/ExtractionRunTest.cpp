/*
 * Drives whole extraction runs in MainWindow through the fixture's fake dialogs. Files are
 * appended to the file model, startRun reads each one into rows of the results model, and a Done.
 * message ends the run. The run turns the event loop between steps, so DuringRun installs a
 * zero-interval timer that acts mid-run: clicking Start, clearing results, adding or removing
 * files, or closing the window. The checks cover the rows produced, the error and Done. messages,
 * progress values and captions, the pointer, and runInProgress.
 */
#include "support/WindowFixture.h"

#include "support/ListRows.h"
#include "support/PhotoFiles.h"
#include "ui/CaptionProgressBar.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace fennaway::testing {
namespace {

// Location text expected in the error messages a run raises, followed by a line number.
const QString kRun = QStringLiteral("in Fennaway2021/08/31.Form1.PushButton2_Click ");

using Row = ResultRow;

class ExtractionRunTest : public WindowFixture {
protected:
    // Builds a photo whose IFD0 has four fields and whose Exif directory holds one exposure
    // rational; PhotoRows lists what a run reads from it.
    QString Photo(const QString& name) {
        fixture::Blob blob;
        blob.ifd0 = {fixture::Ascii(271, "Acme"), fixture::Ascii(272, "X1"),
                     fixture::Ascii(306, "2021:08:31 10:00:00"), fixture::Short(256, 640)};
        blob.exif = {fixture::Rational(33434, 1, 250)};
        return WritePhoto(ProgramPath(name), blob);
    }

    QString PlainFile(const QString& name) {
        const QString path = ProgramPath(name);
        // The file has no EXIF data, so reading it gives the not-in-EXIF-format row.
        WriteFile(path, "\xFF\xD8 no metadata here");
        return path;
    }

    std::vector<Row> Results() { return ResultRows(Window().resultsModel()); }

    // Runs `action` each time the run lets the event loop turn.
    void DuringRun(std::function<void()> action) {
        // Parented to the window, the timer is destroyed with it, and as the connection's context
        // it keeps the action from outliving the window. With interval 0 it fires on every turn of
        // the event loop, including after the run ends.
        auto* timer = new QTimer(&Window());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, std::move(action));
        timer->start();
    }

    // IFD0 starts at 8 and holds five entries: the Exif directory follows at 8 + 2 + 5 * 12 + 4.
    static std::vector<Row> PhotoRows(const QString& path) {
        return {{"FILE", path},
                {"Make:", "Acme"},
                {"Model:", "X1"},
                {"DateTime:", "2021:08:31 10:00:00"},
                {"ExifOffset:", "74"},
                {"ExposureTime:", "250"},
                {"", ""}};
    }
};

TEST_F(ExtractionRunTest, EachKindOfFileGivesItsRows) {
    const QString photo = Photo("a.jpg");
    const QString plain = PlainFile("b.jpg");
    const QString missing = ProgramPath("gone.jpg");
    MainWindow& w = LoadedWindow();
    for (const QString& p : {photo, plain, missing})
        w.fileModel().AppendRow(p);

    w.startRun();

    std::vector<Row> expected = PhotoRows(photo);
    expected.push_back({"FILE", plain});
    expected.push_back({"", "File is not in EXIF format."});
    expected.push_back({"FILE", missing});
    expected.push_back({"", "Could not open the file."});
    EXPECT_EQ(Results(), expected);

    // Only the missing file raises an error dialog; the plain file's message goes into the results
    // instead.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].title, "Application Error");
    // The error text ends with the run's location and the line where the error was raised.
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith("File not found.\r\n" + kRun + "at line 124\r\r"))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[1].text, "Done.");
    EXPECT_EQ(dialogs.messages[1].title, "Fennaway");
    EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::Ok);
    EXPECT_EQ(dialogs.messages[1].icon, MessageIcon::None);

    // Back at rest; rows are added unticked.
    EXPECT_EQ(w.Pointer(), PointerState::Default);
    EXPECT_EQ(w.progressBar()->value(), 0);
    EXPECT_EQ(w.progressBar()->text(), "Progress Bar");
    EXPECT_FALSE(w.runInProgress());
    for (int r = 0; r < w.resultsModel().Size(); ++r)
        EXPECT_FALSE(w.resultsModel().Checked(r));
}

TEST_F(ExtractionRunTest, AnEmptyListSaysSoAndChangesNothing) {
    MainWindow& w = LoadedWindow();
    // A value set beforehand shows that the run leaves the bar alone when there is nothing to
    // read.
    w.progressBar()->setValue(7);
    w.startRun();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "No files added.");
    EXPECT_EQ(dialogs.messages[0].title, "Fennaway");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(w.Pointer(), PointerState::Default);
    EXPECT_EQ(w.progressBar()->value(), 7);
    EXPECT_FALSE(w.runInProgress());
}

TEST_F(ExtractionRunTest, ShowsProgressAndTheBusyPointerWhileRunning) {
    const QString photo = Photo("only.jpg");
    MainWindow& w = LoadedWindow();
    w.fileModel().AppendRow(photo);
    struct Seen {
        int value;
        QString text;
        PointerState pointer;
        bool running;
    };
    std::vector<Seen> seen;
    DuringRun([&] {
        seen.push_back(
            {w.progressBar()->value(), w.progressBar()->text(), w.Pointer(), w.runInProgress()});
    });
    dialogs.onMessage = [&](const MessageCall&) {
        // "Done." is shown before the run counts as finished.
        EXPECT_TRUE(w.runInProgress());
    };
    w.startRun();
    ASSERT_GE(seen.size(), 2u);
    // The last sample comes after the only file's progress was set: one file of one gives 100, and
    // the caption names the file without its folder.
    const Seen& during = seen.back(); // the yield after the progress was set
    EXPECT_EQ(during.value, 100);
    EXPECT_EQ(during.text, "Processing: only.jpg");
    EXPECT_EQ(during.pointer, PointerState::Busy);
    EXPECT_TRUE(during.running);
}

TEST_F(ExtractionRunTest, ThePercentageCountsTheFilesListedNow) {
    MainWindow& w = LoadedWindow();
    w.fileModel().AppendRow(PlainFile("a.txt"));
    w.fileModel().AppendRow(PlainFile("b.txt"));
    std::vector<int> values;
    DuringRun([&] {
        // Two rows more once the first file is done: the second file is 2 of 4, not 2 of 2.
        if (w.resultsModel().Size() == 2 && w.fileModel().Size() == 2) {
            w.fileModel().AppendRow(ProgramPath("later1.txt"));
            w.fileModel().AppendRow(ProgramPath("later2.txt"));
        }
        values.push_back(w.progressBar()->value());
    });
    w.startRun();
    EXPECT_EQ(Results().size(), 4u); // the rows added during the run are not read in it
    // 50 appears and 100 never does: the last file read never reaches the end of the grown list.
    EXPECT_NE(std::find(values.begin(), values.end(), 50), values.end());
    EXPECT_EQ(std::find(values.begin(), values.end(), 100), values.end());
}

TEST_F(ExtractionRunTest, AClickOnStartDuringARunDoesNothing) {
    const QString a = Photo("a.jpg");
    const QString b = Photo("b.jpg");
    // ShownWindow makes the button visible so that the mouse click reaches it.
    MainWindow& w = ShownWindow();
    w.fileModel().AppendRow(a);
    w.fileModel().AppendRow(b);
    int clicks = 0;
    DuringRun([&] {
        // Only the first turn clicks, so the click lands while the run is already going.
        if (clicks++ == 0)
            QTest::mouseClick(w.button(MainWindow::Button::StartRun), Qt::LeftButton);
    });
    w.startRun();
    // Each photo gives the seven rows of PhotoRows.
    EXPECT_EQ(Results().size(), 14u); // two files, once each
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Done.");
}

TEST_F(ExtractionRunTest, ClearResultsDuringARunEmptiesTheListAndTheRunGoesOn) {
    const QString a = Photo("a.jpg");
    const QString b = PlainFile("b.txt");
    MainWindow& w = LoadedWindow();
    w.fileModel().AppendRow(a);
    w.fileModel().AppendRow(b);
    bool cleared = false;
    DuringRun([&] {
        // Once the first file's rows are in, press "Clear Results".
        if (!cleared && w.resultsModel().Size() > 1) {
            cleared = true;
            w.clearResults();
        }
    });
    w.startRun();
    EXPECT_TRUE(cleared);
    // Only the second file's rows remain, since they were added after the clear.
    const std::vector<Row> expected{{"FILE", b}, {"", "File is not in EXIF format."}};
    EXPECT_EQ(Results(), expected);
}

// A row removed during the run: its turn reports the missing row and the previous path serves
// again; removed before the read-ahead reaches it, it is not asked for either.
TEST_F(ExtractionRunTest, AFileRowThatVanishesIsReportedAndThePreviousPathServes) {
    struct Case {
        const char* what;
        int files;
        int removeAtResultRows;  // when the results hold this many rows
        std::vector<int> readAs; // the file each turn reads
    } const cases[] = {
        {"the last row, after the first file", 2, 2, {0, 0}},
        {"the last row, before the read-ahead reaches it", 3, 0, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh window and message list, because a run leaves rows and messages
        // behind.
        mainWindow.reset();
        dialogs.messages.clear();
        QStringList files;
        for (int i = 0; i < c.files; ++i)
            files << PlainFile(QStringLiteral("%1.txt").arg(QChar('a' + i)));
        MainWindow& w = LoadedWindow();
        for (const QString& f : files)
            w.fileModel().AppendRow(f);
        bool removed = false;
        DuringRun([&] {
            // In the second case the size is 0 on the first turn, so the row is removed before any
            // file is read.
            if (!removed && w.resultsModel().Size() == c.removeAtResultRows) {
                removed = true;
                w.fileModel().RemoveRow(c.files - 1);
            }
        });
        w.startRun();
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_TRUE(dialogs.messages[0].text.contains("\r\n" + kRun + "at line 112\r\r"))
            << dialogs.messages[0].text.toStdString();
        std::vector<Row> expected;
        // readAs lists the file each turn actually read, so a repeated index is the previous path
        // serving again.
        for (const int f : c.readAs) {
            expected.push_back({"FILE", files[f]});
            expected.push_back({"", "File is not in EXIF format."});
        }
        EXPECT_EQ(Results(), expected);
    }
}

TEST_F(ExtractionRunTest, RowsAccumulateAcrossRuns) {
    const QString a = PlainFile("a.txt");
    MainWindow& w = LoadedWindow();
    w.fileModel().AppendRow(a);
    w.startRun();
    w.startRun();
    // Two runs over one plain file give its two rows twice.
    EXPECT_EQ(Results().size(), 4u);
    w.clearResults();
    EXPECT_TRUE(Results().empty());
}

TEST_F(ExtractionRunTest, ClosingTheWindowAbandonsTheRun) {
    MainWindow& w = LoadedWindow();
    for (int i = 0; i < 3; ++i)
        w.fileModel().AppendRow(PlainFile(QStringLiteral("f%1.txt").arg(i)));
    DuringRun([&] {
        // Two rows mean the first file is done; closing the window then ends the run with no Done.
        // message.
        if (w.resultsModel().Size() == 2)
            w.close();
    });
    w.startRun();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Results().size(), 2u); // nothing after the close
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
} // namespace fennaway::testing
