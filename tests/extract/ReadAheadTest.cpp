#include "support/WindowFixture.h"

#include "extract/ReadAhead.h"
#include "support/GatedFileAccess.h"
#include "support/ListRows.h"
#include "support/PhotoFiles.h"
#include "ui/CaptionProgressBar.h"
#include "ui/ReportListView.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fennaway::testing {
namespace {

const QString kRun = QStringLiteral("in Fennaway2021/08/31.Form1.PushButton2_Click ");

using Row = ResultRow;

// Runs with the file access gated: a held file's read waits until the test lets it go, while
// the run waits for it in the event loop.
class ReadAheadTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        fileAccess = &gate;
    }
    void TearDown() override {
        gate.ReleaseAll();
        mainWindow.reset(); // its read-ahead threads use the gate
        WindowFixture::TearDown();
    }

    QString Photo(const QString& name, const std::string& make) {
        fixture::Blob blob;
        blob.ifd0 = {fixture::Ascii(271, make)};
        return WritePhoto(ProgramPath(name), blob);
    }
    static std::vector<Row> PhotoRows(const QString& path, const QString& make) {
        return {{"FILE", path}, {"Make:", make}, {"", ""}};
    }

    QString PlainFile(const QString& name) {
        const QString path = ProgramPath(name);
        WriteFile(path, "\xFF\xD8 no metadata here");
        return path;
    }

    MainWindow& WithFiles(MainWindow& w, const QStringList& paths) {
        for (const QString& path : paths)
            w.fileModel().AppendRow(path);
        w.fileModel().ShowPendingRows();
        return w;
    }

    // Runs `action` once, at the first turn of the event loop where `when` holds.
    void Once(std::function<bool()> when, std::function<void()> action) {
        auto* timer = new QTimer(&Window());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [=] {
            if (!when())
                return;
            timer->stop();
            action();
        });
        timer->start();
    }

    std::vector<Row> Results() { return ResultRows(Window().resultsModel()); }

    GatedFileAccess gate;
};

TEST_F(ReadAheadTest, ARowDraggedBeforeItsTurnIsReadAtItsTurnNotFromTheReadAhead) {
    const QString a = Photo("a.jpg", "Acme");
    const QString b = Photo("b.jpg", "Bolt");
    const QString c = Photo("c.jpg", "Cask");
    MainWindow& w = WithFiles(ShownWindow(), {a, b, c});
    gate.Hold(a);
    Once([&] { return gate.Waiting(a) && gate.Finished(b) == 1 && gate.Finished(c) == 1; },
         [&] {
             // b and c are read ahead; a mouse drag now swaps their rows.
             QWidget* viewport = w.fileList()->viewport();
             const auto rowPoint = [&](int row) {
                 return QPoint(30, w.fileList()->rowViewportPosition(row) +
                                       w.fileList()->RowHeight() / 2);
             };
             QTest::mousePress(viewport, Qt::LeftButton, {}, rowPoint(1));
             QTest::mouseMove(viewport, rowPoint(2));
             QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowPoint(2));
             ASSERT_EQ(w.fileModel().Text(1), c);
             gate.Release(a);
         });
    w.startRun();

    std::vector<Row> expected = PhotoRows(a, "Acme");
    for (const Row& r : PhotoRows(c, "Cask"))
        expected.push_back(r);
    for (const Row& r : PhotoRows(b, "Bolt"))
        expected.push_back(r);
    EXPECT_EQ(Results(), expected);
    // Each read again at its turn, for the path its row holds then.
    EXPECT_EQ(gate.Requests(b), 2);
    EXPECT_EQ(gate.Requests(c), 2);
    EXPECT_FALSE(gate.GaveUp());
}

TEST_F(ReadAheadTest, FilesAddedDuringARunAreReadAheadLikeTheRest) {
    // More files than the read-ahead reaches at the first turn.
    const int count = ExtractionRun::kReadAheadFiles + 4;
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << PlainFile(QStringLiteral("p%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    const QString added = Photo("added.jpg", "Acme");
    MainWindow& w = WithFiles(LoadedWindow(), files);
    gate.Hold(files[0]);
    Once([&] { return gate.Waiting(files[0]); },
         [&] {
             // Added at the end, then moved up into the last place the run reads.
             ListModel& list = w.fileModel();
             list.AppendRow(added);
             list.SetText(count - 1, added);
             list.SetText(count, files.last());
             gate.Release(files[0]);
         });
    w.startRun();

    const std::vector<Row> rows = Results();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(2 * (count - 1) + 3));
    const std::vector<Row> last(rows.end() - 3, rows.end());
    EXPECT_EQ(last, PhotoRows(added, "Acme"));
    // Every file read once, ahead of its turn; the file moved past the end never.
    for (int i = 0; i < count - 1; ++i)
        EXPECT_EQ(gate.Requests(files[i]), 1) << i;
    EXPECT_EQ(gate.Requests(added), 1);
    EXPECT_EQ(gate.Requests(files.last()), 0);
}

TEST_F(ReadAheadTest, TheReadAheadAsksForFilesHalfItsWindowAtATime) {
    // The first batch reaches the file before the last; the last is asked for only once the run
    // is half the window on, so what its row holds by then is the file read, and only that.
    const int count = ExtractionRun::kReadAheadFiles + 2;
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << PlainFile(QStringLiteral("p%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    const QString moved = PlainFile("moved.txt");
    const QString beforeLast = files[count - 2];
    MainWindow& w = WithFiles(LoadedWindow(), files);
    Once([&] { return w.resultsModel().Size() == 4; }, // two files done
         [&] { w.fileModel().SetText(count - 1, moved); });
    // The run is held at the file before the last until the last row's read has started, so
    // that it is not dropped unread at its turn.
    gate.Hold(beforeLast);
    Once(
        [&] {
            return gate.Waiting(beforeLast) &&
                   w.progressBar()->text() == "Processing: " + QFileInfo(beforeLast).fileName();
        },
        [&] {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return gate.Requests(moved) + gate.Requests(files.last()) > 0; }, 60000));
            gate.Release(beforeLast);
        });
    w.startRun();

    ASSERT_EQ(Results().size(), static_cast<std::size_t>(2 * count));
    EXPECT_EQ(gate.Requests(files.last()), 0);
    EXPECT_EQ(gate.Requests(moved), 1);
    EXPECT_FALSE(gate.GaveUp());
}

// On a share every read waits a round trip: the run keeps as many reads in flight as it reads
// ahead, and no more.
TEST_F(ReadAheadTest, ARunKeepsEveryReadItAsksAheadInFlightAtOnce) {
    constexpr int kFiles = ExtractionRun::kReadAheadFiles + 8;
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        paths << ProgramPath(QStringLiteral("%1.jpg").arg(i));
        gate.Hold(paths.back());
    }
    MainWindow& w = WithFiles(LoadedWindow(), paths);
    int inFlight = 0, firstQueued = -1;
    const auto waiting = [&] {
        return static_cast<int>(std::count_if(paths.begin(), paths.end(),
                                              [&](const QString& p) { return gate.Waiting(p); }));
    };
    Once([&] { return waiting() == ExtractionRun::kReadAheadFiles; },
         [&] {
             // The readers take reads in list order; the one beyond the window waits its turn.
             inFlight = waiting();
             firstQueued = gate.Requests(paths[ExtractionRun::kReadAheadFiles]);
             gate.ReleaseAll();
         });
    w.startRun();
    EXPECT_EQ(inFlight, ExtractionRun::kReadAheadFiles);
    EXPECT_EQ(firstQueued, 0);
    EXPECT_EQ(Results().size(), 2u * kFiles); // every file ran, unreadable as they are
    EXPECT_FALSE(gate.GaveUp());
}

TEST_F(ReadAheadTest, ASlowReadLeavesTheWindowResponsive) {
    const QString a = Photo("a.jpg", "Acme");
    MainWindow& w = WithFiles(ShownWindow(), {a});
    w.resultsModel().AppendRow(QStringLiteral("earlier"));
    gate.Hold(a);
    bool handled = false;
    Once([&] { return gate.Waiting(a); },
         [&] {
             // The run shows this file and is busy, yet a click is handled.
             EXPECT_EQ(w.progressBar()->text(), "Processing: a.jpg");
             EXPECT_EQ(w.Pointer(), PointerState::Busy);
             QTest::mouseClick(w.button(MainWindow::Button::ClearResults), Qt::LeftButton);
             handled = w.resultsModel().Size() == 0;
             gate.Release(a);
         });
    w.startRun();
    EXPECT_TRUE(handled);
    EXPECT_EQ(Results(), PhotoRows(a, "Acme"));
    EXPECT_FALSE(gate.GaveUp());
}

TEST_F(ReadAheadTest, ClosingTheWindowDuringARead) {
    const QString a = Photo("a.jpg", "Acme");
    const QString b = Photo("b.jpg", "Bolt");
    const QString c = Photo("c.jpg", "Cask");
    MainWindow& w = WithFiles(LoadedWindow(), {a, b, c});
    gate.Hold(b);
    // Closed once b's turn has come: the run waits for b's read then, not before it.
    Once([&] { return gate.Waiting(b) && w.progressBar()->text() == "Processing: b.jpg"; },
         [&] { w.close(); });
    w.startRun();
    EXPECT_TRUE(gate.Waiting(b)) << "the run waited for a read the closed window no longer needs";
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Results(), PhotoRows(a, "Acme")); // nothing of b or c
    EXPECT_TRUE(dialogs.messages.empty());
}

// The program ends while a read is held, as on a share that stopped answering: the window is
// off the screen by then and the read is still held.
TEST_F(ReadAheadTest, TheWindowIsGoneWhenTheProgramEndsWhileAReadIsHeld) {
    const QString a = Photo("a.jpg", "Acme");
    MainWindow& w = WithFiles(ShownWindow(), {a});
    std::optional<bool> visibleAtExit, heldAtExit;
    w.setExitHandler([&] {
        ++exits;
        visibleAtExit = w.isVisible();
        heldAtExit = gate.Waiting(a);
    });
    gate.Hold(a);
    Once([&] { return gate.Waiting(a); }, [&] { w.close(); });
    w.startRun();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(visibleAtExit, false);
    EXPECT_EQ(heldAtExit, true);
    EXPECT_TRUE(Results().empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReadAheadTest, ClearListAndDeleteAreRefusedWhileAFileIsRead) {
    const QString a = Photo("a.jpg", "Acme");
    const QString b = Photo("b.jpg", "Bolt");
    MainWindow& w = WithFiles(ShownWindow(), {a, b});
    w.fileList()->SelectRow(1);
    gate.Hold(a);
    int listed = -1;
    Once([&] { return gate.Waiting(a); },
         [&] {
             QTest::mouseClick(w.button(MainWindow::Button::ClearList), Qt::LeftButton);
             QTest::keyClick(w.fileList(), Qt::Key_Delete);
             listed = w.fileModel().Size();
             gate.Release(a);
         });
    w.startRun();
    EXPECT_EQ(listed, 2);
    std::vector<Row> expected = PhotoRows(a, "Acme");
    for (const Row& r : PhotoRows(b, "Bolt"))
        expected.push_back(r);
    EXPECT_EQ(Results(), expected);
}

TEST_F(ReadAheadTest, ErrorBoxesFollowTheListWhateverOrderTheReadsEndIn) {
    const QString missing = ProgramPath("gone.jpg");
    const QString damaged = ProgramPath("damaged.jpg");
    // A marker whose first directory lies beyond 31 bits.
    WriteFile(damaged, QByteArray("\xFF\xD8\xFF\xE1\0\x10"
                                  "Exif\0\0II*\0\xFF\xFF\xFF\xFF",
                                  20));
    const QString photo = Photo("p.jpg", "Acme");
    const QString missing2 = ProgramPath("gone2.jpg");
    const QStringList files{missing, damaged, photo, missing2};
    MainWindow& w = WithFiles(LoadedWindow(), files);
    for (const QString& f : files)
        gate.Hold(f);
    Once(
        [&] {
            for (const QString& f : files)
                if (!gate.Waiting(f))
                    return false;
            return true;
        },
        [&] {
            // Last file first: each read ends before the next is let go.
            for (int i = static_cast<int>(files.size()) - 1; i >= 0; --i) {
                gate.Release(files[i]);
                while (gate.Finished(files[i]) == 0)
                    std::this_thread::yield();
            }
        });
    w.startRun();

    const std::vector<std::string> reversed{
        GatedFileAccess::Name(missing2), GatedFileAccess::Name(photo),
        GatedFileAccess::Name(damaged), GatedFileAccess::Name(missing)};
    ASSERT_EQ(gate.FinishOrder(), reversed);
    const QStringList boxes{"File not found.", "A directory offset does not fit in 31 bits.",
                            "File not found.", "Done."};
    ASSERT_EQ(dialogs.messages.size(), static_cast<std::size_t>(boxes.size()));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            dialogs.messages[i].text.startsWith(boxes[i] + "\r\n" + kRun + "at line 124\r\r"))
            << dialogs.messages[i].text.toStdString();
    EXPECT_EQ(dialogs.messages[3].text, "Done.");
    std::vector<Row> expected{{"FILE", missing},
                              {"", "Could not open the file."},
                              {"FILE", damaged},
                              {"", "Could not open the file."}};
    for (const Row& r : PhotoRows(photo, "Acme"))
        expected.push_back(r);
    expected.push_back({"FILE", missing2});
    expected.push_back({"", "Could not open the file."});
    EXPECT_EQ(Results(), expected);
}

TEST_F(ReadAheadTest, AnExifIniEditShowsAtTheFirstFileThatStartsAfterIt) {
    WriteFile(ProgramPath("exif.ini"), "[Make]\nAcme = Alpha\n");
    const QString a = Photo("a.jpg", "Acme");
    const QString b = Photo("b.jpg", "Acme");
    MainWindow& w = WithFiles(LoadedWindow(), {a, b});
    gate.Hold(b);
    Once([&] { return gate.Waiting(b) && w.resultsModel().Size() == 3; },
         [&] {
             // Between the two files. The same size, and likely the same time stamp tick as the
             // first version.
             WriteFile(ProgramPath("exif.ini"), "[Make]\nAcme = Omega\n");
             QCoreApplication::processEvents(); // the yield that sees the change
             gate.Release(b);
         });
    w.startRun();
    std::vector<Row> expected = PhotoRows(a, "Alpha");
    for (const Row& r : PhotoRows(b, "Omega"))
        expected.push_back(r);
    EXPECT_EQ(Results(), expected);
}

// The read-ahead on its own, with one reader, so that reads end in the order they were taken.
class ReadAheadQueueTest : public YieldingTest {
protected:
    static std::string Name(const char* file) { return std::string("/nonexistent/") + file; }
    bool HeldAt(const char* file) {
        return QTest::qWaitFor([&] { return gate.Waiting(QString::fromStdString(Name(file))); });
    }

    GatedFileAccess gate;
    std::atomic<int> wakes{0};
    ReadAhead ahead{gate, [this] { ++wakes; }, 1};
};

TEST_F(ReadAheadQueueTest, ARowsNewPathIsReadNextAndThePathItHeldNever) {
    gate.Hold(QString::fromStdString(Name("a")));
    ahead.Ahead({{1, Name("a")}, {2, Name("b")}, {3, Name("c")}});
    ASSERT_TRUE(HeldAt("a")); // b and c wait in the queue
    const auto readA = ahead.Turn(1, Name("a"));
    const auto readX = ahead.Turn(2, Name("x")); // row 2 now holds x
    gate.ReleaseAll();
    const auto readC = ahead.Turn(3, Name("c"));
    ASSERT_TRUE(ahead.Finished(*readC, std::chrono::seconds(60)));
    EXPECT_EQ(gate.FinishOrder(), (std::vector<std::string>{Name("a"), Name("x"), Name("c")}));
    EXPECT_FALSE(gate.GaveUp());
}

// Readers start as reads wait for them: none before the first read, and a few reads, one
// at a time, need one reader.
TEST(ReadAheadReadersTest, ReadersStartOnlyAsReadsWaitForThem) {
    GatedFileAccess gate;
    ReadAhead ahead{gate, [] {}, 64};
    EXPECT_EQ(ahead.Readers(), 0u);
    for (int i = 1; i <= 3; ++i) {
        const auto read = ahead.Turn(i, "/nonexistent/" + std::to_string(i));
        ASSERT_TRUE(ahead.Finished(*read, std::chrono::seconds(60)));
    }
    EXPECT_EQ(ahead.Readers(), 1u);
    const QString held = QStringLiteral("/nonexistent/held");
    gate.Hold(held);
    const auto first = ahead.Turn(4, GatedFileAccess::Name(held));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Waiting(held); }));
    ahead.Ahead({{5, "/nonexistent/5"}, {6, "/nonexistent/6"}});
    EXPECT_EQ(ahead.Readers(), 3u) << "a held read kept the reads behind it waiting";
    gate.ReleaseAll();
    EXPECT_TRUE(ahead.Finished(*first, std::chrono::seconds(60)));
}

TEST_F(ReadAheadQueueTest, AWaitForAHeldReadEndsWithItsSliceAndTheEndOfTheReadWakes) {
    gate.Hold(QString::fromStdString(Name("a")));
    const auto read = ahead.Turn(1, Name("a"));
    ASSERT_TRUE(HeldAt("a"));
    EXPECT_FALSE(ahead.Finished(*read, std::chrono::milliseconds(1)));
    EXPECT_FALSE(gate.GaveUp());
    EXPECT_EQ(wakes, 0);
    gate.ReleaseAll();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wakes == 1; }));
    EXPECT_TRUE(ahead.Finished(*read));
}

} // namespace
} // namespace fennaway::testing
