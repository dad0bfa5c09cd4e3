// The results list's context menu in the real window: opened by a right-click, the Menu key
// and Shift+F10, driven from the keyboard, greyed out while busy; bulk ticks feed the exports
// exactly as ticks by hand do.
#include "gui/WindowFixture.h"

#include "results/ResultsMenu.h"
#include "ui/ReportListView.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>

#include <utility>
#include <vector>

namespace fennaway::testing {
namespace {

// Uses WindowFixture's window together with helpers that fill the results list with two photos'
// rows, open the menu with a real right-click, and read back the ticked rows and the menu entries
// by object name.
class ResultsContextMenuTest : public WindowFixture {
protected:
    // Two photos as a run lists them; the first exists, the second was deleted since.
    MainWindow& ShownWithResults() {
        // Only a.jpg is written; gone.jpg is never made, which is why Open is disabled on the
        // second photo's rows.
        WriteFile(ProgramPath("a.jpg"));
        MainWindow& w = ShownWindow();
        // Rows 0 to 3 belong to a.jpg and rows 4 to 7 to gone.jpg; each photo starts with a FILE
        // row and ends with a blank row, so row 5 is the second Make: row and row 6 the second
        // DateTime: row.
        const std::pair<QString, QString> rows[] = {
            {"FILE", ProgramPath("a.jpg")},
            {"Make:", "Acme"},
            {"DateTime:", "2021"},
            {"", ""},
            {"FILE", ProgramPath("gone.jpg")},
            {"Make:", "Kestrel"},
            {"DateTime:", "2022"},
            {"", ""},
        };
        for (const auto& [tag, value] : rows)
            w.resultsModel().SetSubItem(w.resultsModel().AppendRow(tag), 1, value);
        // Appended rows wait until ShowPendingRows, and calling it here lets the view, clicks and
        // keys reach them.
        w.resultsModel().ShowPendingRows();
        return w;
    }

    // A right-click on the row, through the window as the platform delivers it.
    static QMenu& RightClick(MainWindow& w, int row) {
        ReportListView* list = w.resultsList();
        // The centre of the row's Value cell is mapped from the viewport to the window, because
        // the click goes to the window handle and Qt sends it on to the widget under that point,
        // as a platform click would be.
        const QPoint at =
            list->viewport()->mapTo(&w, list->visualRect(list->model()->index(row, 1)).center());
        QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, at);
        // The window keeps one menu object, so a caller may hold this reference across later
        // right-clicks, as the tests do.
        return *w.resultsMenu();
    }

    // Indexes of the checked rows in ascending order; empty when nothing is ticked.
    static std::vector<int> Ticked(const ListModel& list) {
        std::vector<int> rows;
        for (int r = 0; r < list.Size(); ++r)
            if (list.Checked(r))
                rows.push_back(r);
        return rows;
    }

    // findChild matches the objectName, so null means this click's menu has no entry by that name.
    static QAction* Entry(QMenu& menu, const char* name) { return menu.findChild<QAction*>(name); }
};

TEST_F(ResultsContextMenuTest, RightClickOffersTheRowAndTheKeyboardChooses) {
    MainWindow& w = ShownWithResults();
    QMenu& menu = RightClick(w, 5);
    ASSERT_TRUE(menu.isVisible()) << "a right-click on a row opened no menu";
    ASSERT_NE(Entry(menu, "TickRowsNamed"), nullptr);
    EXPECT_EQ(Entry(menu, "TickRowsNamed")->text(), "Tick Rows &Named \"Make:\"");
    EXPECT_FALSE(Entry(menu, "OpenPhoto")->isEnabled()) << "gone.jpg no longer exists";
    QTest::keyClick(&menu, Qt::Key_N); // the entry's letter
    EXPECT_FALSE(menu.isVisible());
    // Row 5 is a Make: row, so N ticks both Make: rows, 1 and 5.
    EXPECT_EQ(Ticked(w.resultsModel()), (std::vector{1, 5}));

    RightClick(w, 2);
    QTest::keyClick(&menu, Qt::Key_P); // Tick This Photo's Rows
    // P on row 2 adds a.jpg's rows 0 to 3 to the earlier ticks at 1 and 5, giving 0, 1, 2, 3, 5.
    EXPECT_EQ(Ticked(w.resultsModel()), (std::vector{0, 1, 2, 3, 5}));

    // Arrow keys reach the last entry, Return chooses it.
    RightClick(w, 1);
    // One Up press lands on ShowInFolder, which is the menu's last entry.
    QTest::keyClick(&menu, Qt::Key_Up);
    ASSERT_EQ(menu.activeAction(), Entry(menu, "ShowInFolder"));
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(shell.shownInFolder, std::vector{ProgramPath("a.jpg")});
    RightClick(w, 3);
    // Row 3 is a.jpg's blank closing row, yet O opens a.jpg, so the blank row counts as part of
    // that photo.
    QTest::keyClick(&menu, Qt::Key_O);
    EXPECT_EQ(shell.openedFiles, std::vector{ProgramPath("a.jpg")});

    // Below the last row: the whole list only.
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {},
                      w.resultsList()->viewport()->mapTo(
                          &w, QPoint(10, w.resultsList()->viewport()->height() - 2)));
    EXPECT_TRUE(menu.isVisible());
    // Below the rows, the entry that needs a row's tag is absent and the photo entry is greyed
    // out; only whole-list entries such as Untick All still work.
    EXPECT_EQ(Entry(menu, "TickRowsNamed"), nullptr);
    EXPECT_FALSE(Entry(menu, "TickPhotoRows")->isEnabled());
    QTest::keyClick(&menu, Qt::Key_U); // Untick All
    EXPECT_EQ(Ticked(w.resultsModel()), std::vector<int>{});
}

TEST_F(ResultsContextMenuTest, MenuKeyAndShiftF10OpenItForTheCurrentRow) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"Menu key", Qt::Key_Menu, Qt::NoModifier},
                          {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
    MainWindow& w = ShownWithResults();
    ReportListView* list = w.resultsList();
    list->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 6 is gone.jpg's DateTime: row, so the menu names "DateTime:"; each key opens it for
        // the current row.
        list->setCurrentIndex(list->model()->index(6, 1));
        QTest::keyClick(list, c.key, c.modifiers);
        QMenu& menu = *w.resultsMenu();
        ASSERT_TRUE(menu.isVisible());
        EXPECT_EQ(Entry(menu, "TickRowsNamed")->text(), "Tick Rows &Named \"DateTime:\"");
        QTest::keyClick(&menu, Qt::Key_Escape);
        EXPECT_FALSE(menu.isVisible());
    }
    // With F10 alone no menu opens, and no key in this test ticked a row.
    QTest::keyClick(list, Qt::Key_F10); // without Shift it is no menu key
    EXPECT_FALSE(w.resultsMenu()->isVisible());
    EXPECT_EQ(Ticked(w.resultsModel()), std::vector<int>{});
}

// The same guard as "Clear List": every entry greyed out while the window is busy.
TEST_F(ResultsContextMenuTest, EverythingIsGreyedOutWhileBusy) {
    MainWindow& w = ShownWithResults();
    w.HoldBusyPointer();
    QMenu& menu = RightClick(w, 1);
    ASSERT_TRUE(menu.isVisible());
    for (const QAction* action : menu.actions())
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
    // T and Escape on the greyed menu change nothing; once the pointer is released, the same menu
    // offers TickAll again.
    QTest::keyClick(&menu, Qt::Key_T);
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_EQ(Ticked(w.resultsModel()), std::vector<int>{});
    w.ReleaseBusyPointer();
    RightClick(w, 1);
    EXPECT_TRUE(Entry(menu, "TickAll")->isEnabled());
    QTest::keyClick(&menu, Qt::Key_Escape);
}

// Ticking all rows tells the list once, however many rows there are.
TEST_F(ResultsContextMenuTest, TickAllChangesTheListInOneSignalAndOnePaint) {
    MainWindow& w = ShownWithResults();
    ListModel& results = w.resultsModel();
    // 5000 extra rows mean that a signal or repaint per row would push the counts far above one.
    for (int i = 0; i < 5000; ++i)
        results.AppendRow(QStringLiteral("Make:"));
    results.ShowPendingRows();
    QMenu& menu = RightClick(w, 1);
    // The events from opening the menu are handled before the counter and the spy are attached, so
    // only what the tick causes is counted.
    QCoreApplication::processEvents();

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    w.resultsList()->viewport()->installEventFilter(&counter);
    QSignalSpy changed(&results, &QAbstractItemModel::dataChanged);
    QTest::keyClick(&menu, Qt::Key_T);
    // Three turns of the loop let any queued updates and paints arrive before the counts are read.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(Ticked(results).size(), static_cast<std::size_t>(results.Size()));
}

// Queues the path as the save dialog's answer, then saves; if the file cannot be opened, the text
// "(no report)" makes the comparison fail instead of crashing.
QByteArray ReportOf(MainWindow& w, FakeFileDialogs& fileDialogs, const QString& path) {
    fileDialogs.saveResults.push_back(path);
    w.saveTextReport();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no report)");
}

TEST_F(ResultsContextMenuTest, BulkTicksWriteTheReportThatTicksBySpaceWrite) {
    QTemporaryDir out;
    MainWindow& w = ShownWithResults();
    QMenu& menu = RightClick(w, 2);
    QTest::keyClick(&menu, Qt::Key_N); // every DateTime: row
    RightClick(w, 0);
    QTest::keyClick(&menu, Qt::Key_P); // the first photo's rows
    const std::vector<int> ticked = Ticked(w.resultsModel());
    // N on row 2 ticks the DateTime: rows 2 and 6; P on row 0 then adds rows 0 to 3.
    ASSERT_EQ(ticked, (std::vector{0, 1, 2, 3, 6}));
    const QByteArray bulk = ReportOf(w, fileDialogs, out.filePath("bulk.txt"));

    // A fresh window with the same rows gets its ticks by Space on each row's Value cell, and its
    // report must match the bulk report byte for byte.
    mainWindow.reset();
    MainWindow& byHand = ShownWithResults();
    ReportListView* list = byHand.resultsList();
    list->setFocus();
    for (const int row : ticked) {
        list->setCurrentIndex(list->model()->index(row, 1));
        QTest::keyClick(list, Qt::Key_Space);
    }
    ASSERT_EQ(Ticked(byHand.resultsModel()), ticked);
    EXPECT_EQ(ReportOf(byHand, fileDialogs, out.filePath("space.txt")), bulk);
    // That line comes from row 6, the second photo's DateTime: row, which only the tick by name
    // reached.
    EXPECT_TRUE(bulk.contains("DateTime:\t2022")) << bulk.toStdString();
}

} // namespace
} // namespace fennaway::testing
