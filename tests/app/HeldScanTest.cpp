// Folder scans whose listing the test holds: the window stays live meanwhile, and what lands in
// the list, and when, is what a scan on the window's own thread gave.

#include "support/WindowFixture.h"

#include "shared/Wildcard.h"
#include "support/HeldListing.h"
#include "ui/ReportListView.h"
#include "walk/ScannedFiles.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/types.h>
#include <unistd.h>

namespace fennaway::testing {
namespace {

class HeldScanTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ASSERT_TRUE(tree.isValid() && elsewhere.isValid());
        for (const char* file : {"a.jpg", "b.txt", "sub/c.jpg", "sub/deeper/d.jpg", "other/e.jpg"})
            WriteFile(tree.filePath(file), {});
    }
    QStringList TreeRows() {
        QStringList rows;
        for (const char* file : {"a.jpg", "b.txt", "other/e.jpg", "sub/c.jpg", "sub/deeper/d.jpg"})
            rows << tree.filePath(file);
        return rows;
    }
    // Answers the next "Add All File(s) In Folder" with every extension and `folder`.
    void Pick(const QString& folder) {
        dialogs.Input(QString("*"));
        fileDialogs.folderResults.push_back(folder);
    }
    // Runs `body` from the event loop once the listing of `folder` waits at the gate; false
    // when it never did while the event loop ran.
    void WhenHeld(const QString& folder, std::function<void()> body) {
        QTimer::singleShot(0, &Window(), [this, folder, body = std::move(body)] {
            heldSeen = QTest::qWaitFor([&] { return gate.Waiting(folder); });
            body();
        });
    }
    void Drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QWidget* target = Window().fileList()->viewport();
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(QPoint(25, 25), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(25, 25), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    HeldListing gate;
    QTemporaryDir tree, elsewhere;
    bool heldSeen = false;
};

TEST_F(HeldScanTest, InputIsHandledWhileTheListingIsHeldOffTheWindowsThread) {
    MainWindow& w = ShownWindow();
    w.fileModel().AppendRow("/first");
    w.fileModel().AppendRow("/second");
    w.fileModel().ShowPendingRows();
    w.fileList()->SelectRow(0);
    gate.Hold(tree.path());
    Pick(tree.path());
    int current = -1, rowsAfterClearAndDelete = -1;
    std::optional<PointerState> pointer;
    WhenHeld(tree.path(), [&] {
        QTest::keyClick(w.fileList(), Qt::Key_Down);
        current = w.fileList()->currentIndex().row();
        pointer = w.Pointer();
        // Clear List and Delete wait for the busy pointer, as during any scan.
        QTest::mouseClick(w.button(MainWindow::Button::ClearList), Qt::LeftButton);
        QTest::keyClick(w.fileList(), Qt::Key_Delete);
        rowsAfterClearAndDelete = w.fileModel().Size();
        gate.Release(tree.path());
    });
    QTest::mouseClick(w.button(MainWindow::Button::AddFolder), Qt::LeftButton);

    EXPECT_TRUE(heldSeen) << "the window's thread was held with the listing";
    EXPECT_FALSE(gate.GaveUp());
    EXPECT_EQ(current, 1);
    EXPECT_EQ(pointer, PointerState::Busy);
    EXPECT_EQ(rowsAfterClearAndDelete, 2);
    ASSERT_FALSE(gate.Listers().empty());
    EXPECT_EQ(gate.Listers().count(::gettid()), 0u) << "a folder was listed on the window's thread";
    EXPECT_EQ(Rows(), QStringList({"/first", "/second"}) + TreeRows());
    EXPECT_EQ(w.Pointer(), PointerState::Default);
}

// The rows of a tree that exercises every rule of the walk and the listing are those of the
// walk and listing run in place, in the same order.
TEST_F(HeldScanTest, RowsAndOrderAreThoseOfTheWalkRunInPlace) {
    for (const char* file : {"B.JPG", ".hidden.jpg", "~lock.jpg", "sub/deeper/deepest/f.Jpg",
                             "Other/g.jpg", ".dot/h.jpg", "\xD0\xBA\xD0\xB8\xD1\x80/i.jpg",
                             ".Trash-1000/t.jpg", "bad?name/q.jpg", "z/y/x/w.jpg"})
        WriteFile(tree.filePath(file), {});
    MakeLink(tree.path(), tree.filePath("sub/up"));
    MakeLink(tree.filePath("other"), tree.filePath("again"));
    struct : ScanHost {
        void Yield() override {}
        bool Stopped() const override { return false; }
        void ReportFailure(const std::string&, int, const std::string&) override {}
    } inPlace;
    MainWindow& w = LoadedWindow();
    for (const char* extension : {"jpg", "*"}) {
        SCOPED_TRACE(extension);
        QStringList expected;
        ForEachScannedFile(
            FolderTree(tree.path().toStdString(), inPlace), ExtensionPattern(extension),
            [](AddFolderStep, const std::function<void()>& body) { body(); }, inPlace,
            [&](const std::string& path) { expected << QString::fromStdString(path); });
        ASSERT_GT(expected.size(), 8);
        w.fileModel().Clear();
        dialogs.Input(QString(extension));
        fileDialogs.folderResults.push_back(tree.path());
        w.addFolder();
        EXPECT_EQ(Rows(), expected);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(HeldScanTest, ADropDuringAHeldScanLandsBeforeTheScansRows) {
    MainWindow& w = ShownWindow();
    for (const char* file : {"loose.png", "dropped/x.jpg", "dropped/in/y.jpg"})
        WriteFile(elsewhere.filePath(file), {});
    gate.Hold(tree.path());
    Pick(tree.path());
    QStringList rowsAfterDrop;
    WhenHeld(tree.path(), [&] {
        Drop({elsewhere.filePath("loose.png"), elsewhere.filePath("dropped")});
        rowsAfterDrop = Rows();
        gate.Release(tree.path());
    });
    QTest::mouseClick(w.button(MainWindow::Button::AddFolder), Qt::LeftButton);

    EXPECT_TRUE(heldSeen);
    const QStringList dropped = {elsewhere.filePath("loose.png"),
                                 elsewhere.filePath("dropped/x.jpg"),
                                 elsewhere.filePath("dropped/in/y.jpg")};
    EXPECT_EQ(rowsAfterDrop, dropped) << "the drop's own scan ended while the other was held";
    EXPECT_EQ(Rows(), dropped + TreeRows());
}

// A second scan started while the first is held ends first, and its rows come first; the busy
// pointer stays until the last scan ends.
TEST_F(HeldScanTest, ASecondScanDuringAHeldOneLandsFirstAndClearListWaitsForBoth) {
    MainWindow& w = ShownWindow();
    WriteFile(elsewhere.filePath("second/z.jpg"), {});
    gate.Hold(tree.path());
    Pick(tree.path());
    QStringList rowsAfterSecond;
    std::optional<PointerState> pointerAfterSecond;
    WhenHeld(tree.path(), [&] {
        Pick(elsewhere.filePath("second"));
        QTest::mouseClick(w.button(MainWindow::Button::AddFolder), Qt::LeftButton);
        rowsAfterSecond = Rows();
        pointerAfterSecond = w.Pointer();
        QTest::mouseClick(w.button(MainWindow::Button::ClearList), Qt::LeftButton);
        gate.Release(tree.path());
    });
    QTest::mouseClick(w.button(MainWindow::Button::AddFolder), Qt::LeftButton);

    EXPECT_TRUE(heldSeen);
    EXPECT_EQ(rowsAfterSecond, QStringList({elsewhere.filePath("second/z.jpg")}));
    EXPECT_EQ(pointerAfterSecond, PointerState::Busy);
    EXPECT_EQ(Rows(), QStringList({elsewhere.filePath("second/z.jpg")}) + TreeRows());
    EXPECT_EQ(w.Pointer(), PointerState::Default);
}

// Closing the window stops a held scan: the click returns only once the scan's thread is done
// with the listing it was in, lists nothing more and adds no row.
TEST_F(HeldScanTest, ClosingTheWindowDuringAHeldScanEndsTheScanAndItsThread) {
    MainWindow& w = ShownWindow();
    w.fileModel().AppendRow("/before");
    gate.Hold(tree.path());
    Pick(tree.path());
    bool released = false;
    WhenHeld(tree.path(), [&] {
        w.close();
        // Let go only once the window has seen the close, from a later turn of the event loop.
        QTimer::singleShot(0, &w, [&] {
            released = true;
            gate.Release(tree.path());
        });
    });
    QTest::mouseClick(w.button(MainWindow::Button::AddFolder), Qt::LeftButton);

    EXPECT_TRUE(heldSeen);
    EXPECT_TRUE(released) << "the click returned while the scan's thread was still held";
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(gate.Listed(), std::vector<std::string>{HeldListing::Name(tree.path())});
    EXPECT_EQ(Rows(), QStringList({"/before"}));
    EXPECT_EQ(w.Pointer(), PointerState::Default);
    ASSERT_EQ(gate.Listers().size(), 1u);
    const QString task = QStringLiteral("/proc/self/task/%1").arg(*gate.Listers().begin());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(task); }))
        << "the scan's thread is still running";
}

// The program ends while the scan's thread is still held, as on a share that stopped answering:
// the window is off the screen by then, and nothing of the scan shows afterwards.
TEST_F(HeldScanTest, TheWindowIsGoneWhenTheProgramEndsWhileTheListingIsHeld) {
    const struct {
        const char* how;
        bool drop;
    } cases[] = {{"Add All File(s) In Folder", false}, {"a dropped folder", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        mainWindow.reset();
        exits = 0;
        MainWindow& w = ShownWindow();
        std::optional<bool> visibleAtExit, heldAtExit;
        w.setExitHandler([&] {
            ++exits;
            visibleAtExit = w.isVisible();
            heldAtExit = gate.Waiting(tree.path());
            gate.Release(tree.path());
        });
        gate.Hold(tree.path());
        Pick(tree.path());
        WhenHeld(tree.path(), [&] { w.close(); });
        if (c.drop)
            Drop({tree.path()});
        else
            QTest::mouseClick(w.button(MainWindow::Button::AddFolder), Qt::LeftButton);

        EXPECT_TRUE(heldSeen);
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(visibleAtExit, false);
        EXPECT_EQ(heldAtExit, true) << "the program waited for the held listing before ending";
        EXPECT_TRUE(Rows().isEmpty());
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

} // namespace
} // namespace fennaway::testing
