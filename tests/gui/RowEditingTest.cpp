/*
 * Tests the file list of a loaded, shown main window by driving its viewport with QTest mouse and
 * key events, then checking the row texts, the selection, the dragged row, the pointer shape and
 * the scroll bars. ShowList fills the file model and shows the window, and RowPoint turns a row
 * number into the point at that row's vertical middle. Tests that loop over cases call
 * mainWindow.reset() first, so the next ShowList builds a fresh window through the fixture's
 * Window(). TearDown releases any button a test left held before the base TearDown runs.
 */
#include "gui/WindowFixture.h"

#include "ui/ReportListView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <ostream>
#include <vector>

// Readable paths in failure messages (found by argument lookup, so beside QString).
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace fennaway::testing {
namespace {

// The file list on a shown window, driven with real mouse and key events on its viewport.
class RowEditingTest : public WindowFixture {
protected:
    // The release runs only while a window exists, because Viewport() dereferences mainWindow.
    void TearDown() override {
        // QTest remembers held buttons across tests.
        if (mainWindow && ::QTestPrivate::qtestMouseButtons != Qt::NoButton)
            QTest::mouseRelease(Viewport(), Qt::LeftButton);
        WindowFixture::TearDown();
    }

    // Appends every path and calls ShowPendingRows before showing, so the tests start from a list
    // holding all given paths. A failed exposure wait is recorded, but the window is still
    // returned.
    MainWindow& ShowList(const QStringList& paths) {
        MainWindow& w = LoadedWindow();
        for (const QString& path : paths)
            w.fileModel().AppendRow(path);
        w.fileModel().ShowPendingRows();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // Names are 1-based, so row r holds "/p/(r+1).jpg": Numbered(3) gives /p/1.jpg, /p/2.jpg and
    // /p/3.jpg.
    static QStringList Numbered(int count) {
        QStringList paths;
        for (int i = 1; i <= count; ++i)
            paths << QStringLiteral("/p/%1.jpg").arg(i);
        return paths;
    }

    ReportListView* List() { return mainWindow->fileList(); }
    QWidget* Viewport() { return List()->viewport(); }
    // x 30 lies inside the first column, and y is the row's top plus half a row height. With a 20
    // px row at 40, row 2's point is y 50. For a row scrolled out of view, the point falls outside
    // the viewport.
    QPoint RowPoint(int row) {
        return {30, List()->rowViewportPosition(row) + List()->RowHeight() / 2};
    }
    // Two pixels above the viewport's bottom. This is empty space only when the rows do not fill
    // the viewport, which is why it is used with short lists.
    QPoint BelowTheRows() { return {30, Viewport()->height() - 2}; }

    void Press(QPoint at) { QTest::mousePress(Viewport(), Qt::LeftButton, {}, at); }
    void Move(QPoint to) { QTest::mouseMove(Viewport(), to); }
    void Release(QPoint at) { QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at); }
    void Select(int row) { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(row)); }
    // A single click comes first, so the view gets a click before the double-click at the same
    // point. The final release leaves no button held.
    void DoubleClick(QPoint at) {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at);
    }

    // Reads mainWindow directly, unlike the fixture's Rows(), which would create a window if none
    // existed.
    QStringList Paths() {
        QStringList paths;
        for (int row = 0; row < mainWindow->fileModel().Size(); ++row)
            paths << mainWindow->fileModel().Text(row);
        return paths;
    }
    // The viewport's own cursor, which the tests expect to switch between the arrow, the drag
    // image (a bitmap cursor) and the wait cursor.
    Qt::CursorShape ListPointer() { return Viewport()->cursor().shape(); }

    // Copies the built drag.ico into the window's program folder before the window is made, for
    // the test that expects the drag image.
    void CopyDragImage() {
        QFile::copy(QStringLiteral(FENNAWAY_BIN_DIR "/drag.ico"), ProgramPath("drag.ico"));
    }
};

// Positions below are 0-based rows; -1 stands for the empty space below the last row.
struct DragCase {
    const char* name;
    QStringList paths;
    // The row the drag starts on.
    int pressed;
    // Rows the pointer visits in order, each sent as one mouse move while the button is held.
    std::vector<int> moves;
    // The row texts after the last move and before the release.
    QStringList expected;
    int holder; // the row that holds the dragged path at the end
};

// Each move trades the dragged text with the hovered row's text, and only when the two differ. In
// the first case, pressing row 4 (/p/5.jpg) and moving to row 3 swaps 5 with 4; moving to row 2
// then swaps 5 with 3, giving 1,2,5,3,4,6,7 with the holder at row 2. A jump from row 1 to row 5
// swaps just those two rows.
TEST_F(RowEditingTest, DraggingARowSwapsTextsStepByStep) {
    const QStringList seven = Numbered(7);
    const QString same = QStringLiteral("/p/same.jpg");
    const DragCase cases[] = {
        {"one row at a time up: 5 over 4, then over 3",
         seven,
         4,
         {3, 2},
         {"/p/1.jpg", "/p/2.jpg", "/p/5.jpg", "/p/3.jpg", "/p/4.jpg", "/p/6.jpg", "/p/7.jpg"},
         2},
        {"one row at a time down, and back over the dragged row itself",
         seven,
         1,
         {1, 2, 3, 3},
         {"/p/1.jpg", "/p/3.jpg", "/p/4.jpg", "/p/2.jpg", "/p/5.jpg", "/p/6.jpg", "/p/7.jpg"},
         3},
        {"a fast move from 2 to 6 trades those two only",
         seven,
         1,
         {5},
         {"/p/1.jpg", "/p/6.jpg", "/p/3.jpg", "/p/4.jpg", "/p/5.jpg", "/p/2.jpg", "/p/7.jpg"},
         5},
        {"equal texts never trade, and the selection stays",
         {"/p/a.jpg", same, same, "/p/c.jpg"},
         1,
         {2},
         {"/p/a.jpg", same, same, "/p/c.jpg"},
         1},
        {"past an equal text, the next other text trades",
         {"/p/a.jpg", same, same, "/p/c.jpg"},
         1,
         {2, 3},
         {"/p/a.jpg", "/p/c.jpg", same, same},
         3},
        {"below the last row nothing moves",
         {"/p/a.jpg", "/p/b.jpg"},
         0,
         {-1},
         {"/p/a.jpg", "/p/b.jpg"},
         0},
    };
    // Each case gets a fresh window, so no selection, kept row or drag carries over from the case
    // before.
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        mainWindow.reset();
        MainWindow& w = ShowList(c.paths);
        Press(RowPoint(c.pressed));
        // The press alone starts the drag; no move is needed for isDraggingRow.
        ASSERT_TRUE(w.isDraggingRow());
        for (int row : c.moves)
            Move(row < 0 ? BelowTheRows() : RowPoint(row));
        EXPECT_EQ(Paths(), c.expected);
        // PositionOf maps the window's dragged-row handle to the row that holds it now, which
        // moves with every trade.
        EXPECT_EQ(ListModel::PositionOf(w.draggedRow()), c.holder);
        EXPECT_EQ(List()->SelectedRow(), c.holder) << "the selection follows the dragged path";
        // Releasing the button ends the drag, and the next unpressed move must leave the texts as
        // they are.
        Release(RowPoint(c.holder));
        EXPECT_FALSE(w.isDraggingRow());
        Move(RowPoint(0)); // moves without a button change nothing
        EXPECT_EQ(Paths(), c.expected);
    }
}

// Outside the viewport there is no row, though the view would map the point to one that is
// hidden there: over the buttons below, the caption above, or beside a widened column.
TEST_F(RowEditingTest, APointerOutsideTheViewportSwapsNothing) {
    // 40 rows give a vertical scroll range, and a first column three viewport widths wide gives a
    // horizontal one. Points outside the viewport then map, in view coordinates, onto rows or
    // columns hidden beyond its edges.
    MainWindow& w = ShowList(Numbered(40));
    List()->setColumnWidth(0, 3 * Viewport()->width());
    QScrollBar* bar = List()->verticalScrollBar();
    QScrollBar* sideways = List()->horizontalScrollBar();
    const int height = Viewport()->height();
    const int width = Viewport()->width();
    struct Outside {
        const char* name;
        QPoint at;
    };
    const Outside points[] = {
        {"just below", {30, height}},      {"over the buttons", {30, height + 60}},
        {"just above", {30, -1}},          {"above the list", {30, -40}},
        {"left of it", {-20, height / 2}}, {"right of it", {width + 20, height / 2}},
    };
    for (const Outside& point : points) {
        SCOPED_TRACE(point.name);
        // Both scroll bars are reset for every point: half way down, and one viewport width
        // across. The press therefore always lands on a middle row, with hidden content on every
        // side.
        bar->setValue(bar->maximum() / 2);
        sideways->setValue(width);
        const int scrolled = bar->value();
        const QStringList before = Paths();
        const int pressed = List()->rowAt(height / 2);
        Press({30, height / 2});
        Move(point.at);
        // A second move one pixel aside sends a new position, so one move per outside point is not
        // just ignored as a repeat.
        Move(point.at + QPoint(1, 0));
        // Joined into std::string so a failure prints both lists readably.
        EXPECT_EQ(Paths().join(' ').toStdString(), before.join(' ').toStdString());
        EXPECT_EQ(bar->value(), scrolled) << "nothing scrolled";
        EXPECT_EQ(ListModel::PositionOf(w.draggedRow()), pressed);

        // Back inside, the same drag goes on.
        Move(RowPoint(pressed + 1));
        // After the pointer comes back, a move onto the row below the pressed one trades with it,
        // so the dragged text now sits one row lower.
        EXPECT_EQ(w.fileModel().Text(pressed + 1), before[pressed]);
        Release(RowPoint(pressed + 1));
    }
}

// Held at an edge, a dragged row travels one row per scroll, and every row it passes moves
// one place back, also where the viewport ends inside a row.
TEST_F(RowEditingTest, HeldAtAnEdgeTheDraggedRowPassesEveryRowInTurn) {
    // For both directions, the viewport is sized to 7 rows plus 0 to 17 px, so its far edge either
    // meets a row boundary or cuts a row part way.
    const int count = 40;
    const QStringList paths = Numbered(count);
    for (const bool down : {true, false}) {
        for (const int extra : {0, 1, 2, 9, 17}) {
            SCOPED_TRACE(::testing::Message()
                         << (down ? "down" : "up") << ", viewport 7 rows and " << extra << " px");
            mainWindow.reset();
            MainWindow& w = ShowList(paths);
            const int rowHeight = List()->RowHeight();
            // With rows over 17 px high, every extra value up to 17 leaves the last visible row
            // only partly shown.
            ASSERT_GT(rowHeight, 17) << "the viewport must end inside a row";
            // Adds the gap between the list's outer height and its viewport height, so the
            // viewport itself comes out exactly 7 rows plus extra.
            List()->resize(List()->width(),
                           List()->height() - Viewport()->height() + 7 * rowHeight + extra);
            const int height = Viewport()->height();
            ASSERT_EQ(height, 7 * rowHeight + extra);
            QScrollBar* bar = List()->verticalScrollBar();
            bar->setValue(down ? 0 : bar->maximum());

            // Pressed on the first row, moved a pixel at a time to the list's edge and held
            // there; each move is one step.
            const int first = down ? 0 : count - 1;
            const int last = count - 1 - first;
            const int edge = down ? height - 1 : 0;
            // The press is one pixel inside the row, on the side away from the edge it travels
            // towards. The pixel walk below therefore crosses the whole row before reaching the
            // edge.
            QPoint at{30, List()->rowViewportPosition(first) + (down ? 1 : rowHeight - 2)};
            Press(at);
            while (at.y() != edge) {
                at.ry() += down ? 1 : -1;
                Move(at);
            }
            // At most 120 moves held at the edge, alternating x between 31 and 30 so each is a new
            // position. The loop stops once the dragged row reaches the far end.
            for (int i = 0; i < 3 * count && ListModel::PositionOf(w.draggedRow()) != last; ++i)
                Move({31 - i % 2, edge});
            Move({30, down ? height + 30 : -30}); // past the last row: no row there
            Release({30, down ? height + 30 : -30});

            // Every passed row moves one place back. Going down, /p/1.jpg ends last and the rest
            // shift up by one; going up is the mirror image.
            QStringList expected = paths;
            expected.move(first, last);
            EXPECT_EQ(Paths().join(' ').toStdString(), expected.join(' ').toStdString());
        }
    }
}

// Pressing row 3 (/p/4.jpg) and moving to rows 2 and then 1 trades twice: first 1,2,4,3, then
// 1,4,2,3.
TEST_F(RowEditingTest, PressShowsTheDragImageAndReleaseTheArrow) {
    CopyDragImage();
    MainWindow& w = ShowList(Numbered(4));
    EXPECT_EQ(ListPointer(), Qt::ArrowCursor);
    Press(RowPoint(3));
    EXPECT_EQ(ListPointer(), Qt::BitmapCursor);
    EXPECT_EQ(ListModel::PositionOf(w.draggedRow()), 3);

    // The hourglass of a busy operation shows over the list too; dragging is not refused.
    w.HoldBusyPointer();
    EXPECT_EQ(ListPointer(), Qt::WaitCursor);
    Move(RowPoint(2));
    EXPECT_EQ(ListPointer(), Qt::WaitCursor);
    w.ReleaseBusyPointer();
    EXPECT_EQ(ListPointer(), Qt::BitmapCursor);

    Move(RowPoint(1));
    Release(RowPoint(1));
    EXPECT_EQ(ListPointer(), Qt::ArrowCursor);
    EXPECT_EQ(Paths(), QStringList({"/p/1.jpg", "/p/4.jpg", "/p/2.jpg", "/p/3.jpg"}));
}

TEST_F(RowEditingTest, WithoutAReadableDragImageTheArrowStaysAndTheDragWorks) {
    // A null content means drag.ico is removed and not written again; the text case writes a file
    // that cannot be read as an icon.
    for (const char* content : {static_cast<const char*>(nullptr), "not an icon"}) {
        SCOPED_TRACE(content ? "unreadable drag.ico" : "no drag.ico");
        mainWindow.reset();
        QFile::remove(ProgramPath("drag.ico"));
        if (content)
            WriteFile(ProgramPath("drag.ico"), content);
        ShowList(Numbered(3));
        Press(RowPoint(0));
        EXPECT_EQ(ListPointer(), Qt::ArrowCursor);
        Move(RowPoint(1));
        Release(RowPoint(1));
        EXPECT_EQ(Paths(), QStringList({"/p/2.jpg", "/p/1.jpg", "/p/3.jpg"}));
        // A missing or unreadable drag image must not show the user any message.
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// The first press and release leave row 0 as the kept row. The press below the rows then drags it,
// and the move to row 2 trades /p/1.jpg with /p/3.jpg directly.
TEST_F(RowEditingTest, APressOutsideTheRowsDragsTheKeptRowUntilItIsRemoved) {
    MainWindow& w = ShowList(Numbered(3));
    Press(RowPoint(0));
    Release(RowPoint(0));

    // Nothing is prepared below the rows: the row of the last press is dragged.
    Press(BelowTheRows());
    EXPECT_TRUE(w.isDraggingRow());
    Move(RowPoint(2));
    Release(RowPoint(2));
    EXPECT_EQ(Paths(), QStringList({"/p/3.jpg", "/p/2.jpg", "/p/1.jpg"}));

    // The kept row is removed: a drag from outside the rows does nothing.
    ASSERT_EQ(List()->SelectedRow(), 2);
    QTest::keyClick(List(), Qt::Key_Delete);
    ASSERT_EQ(Paths(), QStringList({"/p/3.jpg", "/p/2.jpg"}));
    Press(BelowTheRows());
    Move(RowPoint(1));
    Move(RowPoint(0));
    Release(RowPoint(0));
    EXPECT_EQ(Paths(), QStringList({"/p/3.jpg", "/p/2.jpg"}));
}

TEST_F(RowEditingTest, DeleteRemovesTheSelectedRowWhateverModifiersAreHeld) {
    const Qt::KeyboardModifiers modifiers[] = {
        Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier};
    for (Qt::KeyboardModifiers held : modifiers) {
        // The trace shows the modifier flags as an integer.
        SCOPED_TRACE(held.toInt());
        mainWindow.reset();
        ShowList(Numbered(3));
        // Deleting row 1 of three leaves /p/3.jpg at row 1, still selected. The second Delete
        // removes that last row, and the selection moves to row 0.
        Select(1);
        QTest::keyClick(List(), Qt::Key_Delete, held);
        EXPECT_EQ(Paths(), QStringList({"/p/1.jpg", "/p/3.jpg"}));
        // The row that took its place is selected; at the end, the new last row.
        EXPECT_EQ(List()->SelectedRow(), 1);
        QTest::keyClick(List(), Qt::Key_Delete, held);
        EXPECT_EQ(Paths(), QStringList({"/p/1.jpg"}));
        EXPECT_EQ(List()->SelectedRow(), 0);
    }

    // Other keys are the list's own.
    mainWindow.reset();
    ShowList(Numbered(2));
    Select(0);
    // Backspace, D and Insert each leave the rows as they were.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_D, Qt::Key_Insert})
        QTest::keyClick(List(), key);
    EXPECT_EQ(Paths(), Numbered(2));
}

TEST_F(RowEditingTest, DoubleClickRemovesTheSelectedRow) {
    MainWindow& w = ShowList(Numbered(4));
    // Removes /p/3.jpg. Row 2 then holds /p/4.jpg and stays selected, and the presses inside the
    // double-click leave no drag behind.
    DoubleClick(RowPoint(2));
    EXPECT_EQ(Paths(), QStringList({"/p/1.jpg", "/p/2.jpg", "/p/4.jpg"}));
    EXPECT_EQ(List()->SelectedRow(), 2);
    EXPECT_FALSE(w.isDraggingRow());
}

// A click on empty space keeps the selection, so a double-click there removes the row.
TEST_F(RowEditingTest, ADoubleClickOnEmptySpaceRemovesTheSelectedRow) {
    struct Empty {
        const char* name;
        // A function of the list, because the point can only be worked out once the window exists.
        QPoint (*at)(ReportListView&);
    };
    const Empty places[] = {
        {"below the last row",
         [](ReportListView& list) { return QPoint(30, list.viewport()->height() - 2); }},
        {"right of the column",
         [](ReportListView& list) {
             return QPoint(list.columnWidth(0) + 10, list.rowViewportPosition(0) + 3);
         }},
    };
    for (const Empty& place : places) {
        SCOPED_TRACE(place.name);
        mainWindow.reset();
        MainWindow& w = ShowList(Numbered(4));
        // The column must leave room inside the viewport, or the right-hand point would not be
        // empty space.
        ASSERT_LT(List()->columnWidth(0) + 10, Viewport()->width());
        const QPoint empty = place.at(*List());
        ASSERT_FALSE(List()->indexAt(empty).isValid());

        Select(1);
        // After a click on empty space, the double-click there removes the still-selected row 1
        // (/p/2.jpg).
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, empty);
        EXPECT_EQ(List()->SelectedRow(), 1) << "a click on empty space keeps the selection";
        DoubleClick(empty);
        EXPECT_EQ(Paths(), QStringList({"/p/1.jpg", "/p/3.jpg", "/p/4.jpg"}));
        EXPECT_EQ(List()->SelectedRow(), 1);
        EXPECT_FALSE(w.isDraggingRow());
    }
}

// Removal is tried in three states: busy pointer held, no selection, and empty model. Both Delete
// and the double-click handler must leave the model unchanged in each.
TEST_F(RowEditingTest, RemovalIsRefusedWhileBusyWithoutSelectionAndOnAnEmptyList) {
    MainWindow& w = ShowList(Numbered(3));
    Select(1);
    w.HoldBusyPointer();
    QTest::keyClick(List(), Qt::Key_Delete);
    DoubleClick(RowPoint(1));
    EXPECT_EQ(Paths(), Numbered(3));
    w.ReleaseBusyPointer();

    List()->clearSelection();
    QTest::keyClick(List(), Qt::Key_Delete);
    // The handler is called directly, without a mouse event, so that it is checked with no
    // selection at all.
    w.fileListDoubleClicked();
    EXPECT_EQ(Paths(), Numbered(3));

    w.fileModel().Clear();
    QTest::keyClick(List(), Qt::Key_Delete);
    DoubleClick(RowPoint(0));
    EXPECT_EQ(w.fileModel().Size(), 0);
}

// The list scrolls while a row is dragged within one row height of the viewport's top or
// bottom edge, wherever the window stands on the screen.
TEST_F(RowEditingTest, DragScrollsNearTheViewportEdgesWhereverTheWindowStands) {
    // Each band is one row height deep. With 20 px rows and a 300 px viewport, y 19 scrolls up, y
    // 20 and y 279 scroll nothing, and y 280 scrolls down.
    MainWindow& w = ShowList(Numbered(40));
    const int height = Viewport()->height();
    const int rowHeight = List()->RowHeight();
    ASSERT_GT(height, 4 * rowHeight);
    struct Band {
        const char* name;
        int y;
        int direction; // -1 up, 0 none, +1 down
    };
    const Band bands[] = {
        {"top row", rowHeight / 2, -1},
        {"last pixel of the top band", rowHeight - 1, -1},
        {"just below the top band", rowHeight, 0},
        {"middle", height / 2, 0},
        {"just above the bottom band", height - rowHeight - 1, 0},
        {"first pixel of the bottom band", height - rowHeight, +1},
        {"bottom edge", height - 1, +1},
    };
    std::vector<QPoint> origins;
    for (QPoint windowAt : {QPoint(0, 0), QPoint(220, 260)}) {
        w.move(windowAt);
        // A zero wait lets the window's move be handled before the viewport's screen origin is
        // read.
        QTest::qWait(0);
        origins.push_back(Viewport()->mapToGlobal(QPoint(0, 0)));
        for (const Band& band : bands) {
            SCOPED_TRACE(::testing::Message()
                         << band.name << " at window " << windowAt.x() << "," << windowAt.y());
            QScrollBar* bar = List()->verticalScrollBar();
            // Scrolled to 15 rows down, so the list has room to move in both directions.
            bar->setValue(15 * rowHeight);
            // The press is one row from the middle, on the side away from the band, so the hovered
            // row always differs from the pressed one.
            const QPoint start{30, height / 2 + (band.y < height / 2 ? rowHeight : -rowHeight)};
            Press(start);
            const int pressedRow = List()->rowAt(start.y());
            const QPoint target{30, band.y};
            const int hovered = List()->rowAt(band.y);
            ASSERT_NE(hovered, pressedRow);
            const QString draggedPath = w.fileModel().Text(pressedRow);
            Move(target);
            EXPECT_EQ(w.fileModel().Text(hovered), draggedPath);
            const int moved = bar->value() - 15 * rowHeight;
            // Only the sign of the scroll is compared with the band's direction; the amount is
            // printed on failure.
            EXPECT_EQ(moved > 0 ? 1 : moved < 0 ? -1 : 0, band.direction) << "moved " << moved;
            if (band.direction < 0) {
                EXPECT_EQ(List()->rowViewportPosition(hovered - 1), 0) << "the row above shows";
            } else if (band.direction > 0) {
                EXPECT_LE(List()->rowViewportPosition(hovered + 1) + rowHeight, height)
                    << "the row below shows";
            }
            Release(target);
        }
    }
    // The two origins must differ, or the second round would not have tested a different window
    // position.
    EXPECT_NE(origins[0].y(), origins[1].y());
}

TEST_F(RowEditingTest, FirstAndLastRowsScrollNoFurther) {
    MainWindow& w = ShowList(Numbered(40));
    QScrollBar* bar = List()->verticalScrollBar();
    const int rowHeight = List()->RowHeight();

    // At the top, pressing row 2 and moving into the top band over row 0 swaps /p/3.jpg with
    // /p/1.jpg, and the bar stays at 0.
    bar->setValue(0);
    Press(RowPoint(2));
    Move({30, rowHeight / 2}); // row 0, in the top band
    Release({30, rowHeight / 2});
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(w.fileModel().Text(0), "/p/3.jpg");

    bar->setValue(bar->maximum());
    const int last = 39;
    // The last pixel of row 39 with the list scrolled to the bottom, which must lie inside the
    // bottom band.
    const QPoint lastPoint{30, List()->rowViewportPosition(last) + rowHeight - 1};
    ASSERT_GE(lastPoint.y(), Viewport()->height() - rowHeight) << "the last row is in the band";
    // Pressing row 37 (/p/38.jpg) and moving onto row 39 swaps the two, and the bar stays at its
    // maximum.
    Press(RowPoint(last - 2));
    Move(lastPoint);
    Release(lastPoint);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(w.fileModel().Text(last), "/p/38.jpg");
}

// Column dividers can be dragged beyond the list's right edge; the list then scrolls sideways.
TEST_F(RowEditingTest, ColumnsWidenPastTheVisibleWidthAndTheListsScrollSideways) {
    // One long path, so both lists have content whose columns can be widened.
    MainWindow& w = ShowList({QStringLiteral("/p/") + QString(300, QChar('x')) + ".jpg"});
    for (ReportListView* list : {w.fileList(), w.resultsList()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        QHeaderView* header = list->horizontalHeader();
        const int last = header->count() - 1;
        // The last pixel of the last section in header coordinates, which is where the divider is
        // grabbed.
        const int divider = header->sectionViewportPosition(last) + header->sectionSize(last) - 1;
        const int beyond = list->viewport()->width() + 200;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, {divider, 5});
        QTest::mouseMove(header->viewport(), {beyond, 5});
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, {beyond, 5});
        QApplication::processEvents(); // the view lays itself out again on its next turn
        EXPECT_GT(header->sectionViewportPosition(last) + header->sectionSize(last),
                  list->viewport()->width());
        EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    }

    // The tooltips answer a real help request over the rows.
    for (ReportListView* list : {w.fileList(), w.resultsList()}) {
        const QPoint at(20, 5);
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), list->toolTip());
        QToolTip::hideText();
    }
}

} // namespace
} // namespace fennaway::testing
