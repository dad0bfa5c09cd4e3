/*
 * Checks the main window that FormFixture builds: its exact size, captions, fonts, column widths
 * and tab order; the title-shortening helper; the start-up steps that read the program folder (a
 * style sheet, a hand cursor file, a sample list recorded in settings); the pointer changing on
 * hover; and the busy guard on Clear List. A test that needs program-folder files writes them
 * before its first call to LoadedForm or ShownForm, because the window is only made then and
 * loading reads the folder. The tests that load a second time reset the window but keep the
 * fixture's settings object, which stands in for a later start-up.
 */
#include "gui/FormFixture.h"

#include "app/ApplicationTitle.h"
#include "filelist/SampleFiles.h"
#include "ui/CaptionProgressBar.h"

#include "ui/ReportListView.h"
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace fennaway::testing {
namespace {

using MainWindowTest = FormFixture;

// A real mouse-move event, delivered through the event system as the window system would.
void MoveMouse(QWidget* target, QPoint pos) {
    // The global position is mapped from the local one so the event agrees with where the widget
    // sits on screen; sendEvent delivers it at once, so the pointer state can be checked as soon
    // as the call returns.
    QMouseEvent move(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// The label that the error report puts before the place where a Form_Load step failed; the
// broken-cursor test looks for it inside the message text.
const QString kLoad = QStringLiteral("in Fennaway2021/08/31.Form1.Form_Load ");

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem) {
    Form1& w = LoadedForm();
    // Sizes and rectangles are compared exactly, so any change to the layout must update these
    // figures.
    EXPECT_EQ(w.size(), QSize(536, 564));
    EXPECT_EQ(w.windowTitle(), "Fennaway");
    EXPECT_EQ(w.AppTitle(), "Fennaway");

    struct Button {
        int number;
        const char* caption;
        QRect geometry;
    };
    // The left column starts at x 8 and the right at x 272, both 256 wide; the rows are 34 apart
    // (183, 217, 251 and 460, 494), and button 2 spans both columns at 520 wide.
    const Button buttons[] = {
        {4, "Add File(s)", {8, 183, 256, 27}},
        {3, "Add All File(s) In Folder", {272, 183, 256, 27}},
        {7, "Clear List", {8, 217, 256, 27}},
        {8, "Load Sample/Example Files", {272, 217, 256, 27}},
        {2, "Start Extrating", {8, 251, 520, 27}},
        {1, "Save Results As Text File", {8, 460, 256, 27}},
        {13, "Save Results As Excel File", {272, 460, 256, 27}},
        {6, "Copy Results To Clipboard", {8, 494, 256, 27}},
        {5, "Clear Results", {272, 494, 256, 27}},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.caption);
        QPushButton* button = w.PushButton(b.number);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->geometry(), b.geometry);
        EXPECT_EQ(button->font().family(), "Arial");
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 11.25);
        EXPECT_TRUE(button->font().bold());
    }
    EXPECT_EQ(w.ListView1()->geometry(), QRect(8, 8, 520, 169));
    EXPECT_EQ(w.ListView2()->geometry(), QRect(8, 285, 520, 169));
    EXPECT_EQ(w.ProgressBar1()->geometry(), QRect(8, 529, 520, 27));
    EXPECT_EQ(w.ProgressBar1()->text(), "Progress Bar");
    EXPECT_EQ(w.ProgressBar1()->value(), 0);
    EXPECT_DOUBLE_EQ(w.ListView1()->font().pointSizeF(), 9);
    EXPECT_TRUE(w.ListView2()->font().bold());
    EXPECT_EQ(w.ListView1()->toolTip(),
              "Drag and drop files here. Double-click item to remove it. Move | line to right "
              "and out of window to reveal full names.");
    EXPECT_EQ(w.ListView2()->toolTip(),
              "Move | line to right and out of window to reveal full names.");

    // Columns and widths (twips / 15).
    ASSERT_EQ(w.FileListModel().ColumnCount(), 1);
    EXPECT_EQ(w.FileListModel().ColumnCaption(0), "File(s)");
    // The results list splits the same 466 pixels into two columns of 233 each.
    EXPECT_EQ(w.ListView1()->columnWidth(0), 466);
    ASSERT_EQ(w.ResultsModel().ColumnCount(), 2);
    EXPECT_EQ(w.ResultsModel().ColumnCaption(0), "Tag");
    EXPECT_EQ(w.ResultsModel().ColumnCaption(1), "Value");
    EXPECT_EQ(w.ListView2()->columnWidth(0), 233);
    EXPECT_EQ(w.ListView2()->columnWidth(1), 233);

    // Tab order follows the tab indexes; the progress bar takes no focus.
    w.show();
    // Focus only counts once the window is active, so the test waits for activation before it sets
    // focus and presses Tab.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.ListView1()->setFocus();
    // There are twelve stops and the last is ListView1 again, so the loop also checks that Tab
    // wraps from the last button back to the first list; the progress bar is not among them.
    QWidget* expected[] = {w.ListView1(),   w.ListView2(),   w.PushButton(1), w.PushButton(13),
                           w.PushButton(5), w.PushButton(6), w.PushButton(4), w.PushButton(3),
                           w.PushButton(2), w.PushButton(7), w.PushButton(8), w.ListView1()};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "tab stop " << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// As the expectations show, a name without a blank comes back whole, and a short name with blanks
// still loses its last word; the 50-character name drops Iota (45 left) and then Theta (39 left)
// to fit within 40.
TEST(ApplicationTitle, CutsAtTheLastBlankUntilShortEnough) {
    EXPECT_EQ(ApplicationTitle("Fennaway"), "Fennaway");
    EXPECT_EQ(ApplicationTitle("One Two Three Four"), "One Two Three");
    const QString longName = QStringLiteral("Alpha Beta Gamma Delta Epsilon Zeta Eta Theta Iota");
    const QString title = ApplicationTitle(longName);
    EXPECT_EQ(title, "Alpha Beta Gamma Delta Epsilon Zeta Eta");
    EXPECT_LE(title.size(), 40);
}

TEST_F(MainWindowTest, StartsPlainWithoutSkinCursorOrSamples) {
    Form1& w = LoadedForm();
    // The fresh program folder holds neither a style sheet file nor a cursor file, so the window
    // keeps Qt's own look and the default pointer.
    EXPECT_TRUE(w.styleSheet().isEmpty());
    EXPECT_FALSE(w.HasCustomPointerImage());
    EXPECT_EQ(w.Pointer(), PointerState::Default);
    EXPECT_TRUE(dialogs.messages.empty());
    // Nothing to record: the empty list is stored, and looked at again next time.
    EXPECT_TRUE(settings.IsStored(SettingKey::Snapshot));
    EXPECT_EQ(settings.Snapshot(), "");
}

TEST_F(MainWindowTest, AppliesTheSkinAndLoadsTheHandPointer) {
    // The style sheet is read from x/o.cjs under the program folder and applied as written; the
    // cursor is a copy of the HAND-M.CUR found in the build folder.
    WriteFile(ProgramPath("x/o.cjs"), "QPushButton { color: #123456; }");
    QFile::copy(QStringLiteral(FENNAWAY_BIN_DIR "/HAND-M.CUR"), ProgramPath("HAND-M.CUR"));
    Form1& w = LoadedForm();
    EXPECT_EQ(w.styleSheet(), "QPushButton { color: #123456; }");
    EXPECT_TRUE(w.HasCustomPointerImage());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindowTest, ABrokenCursorFileIsReportedAtLine108AndStartUpGoesOn) {
    WriteFile(ProgramPath("HAND-M.CUR"), "not a cursor");
    Form1& w = LoadedForm();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const MessageCall& box = dialogs.messages[0];
    EXPECT_EQ(box.title, "Application Error");
    EXPECT_EQ(box.icon, MessageIcon::Exclamation);
    // The body must hold a CR LF, then the load label, the failing place and two CRs, so both the
    // location and the line breaks are pinned.
    EXPECT_TRUE(box.text.contains("\r\n" + kLoad + "at line 108\r\r")) << box.text.toStdString();
    EXPECT_FALSE(w.HasCustomPointerImage());
    EXPECT_EQ(w.ResultsModel().ColumnCount(), 2); // later steps ran
}

TEST_F(MainWindowTest, RecordsTheSampleListOnceAtFirstStart) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        WriteFile(ProgramPath(QStringLiteral("Samples/") + name), "x");
    LoadedForm();
    const QString stored = settings.Snapshot();
    const QString folder = ProgramPath("Samples");
    // The stored value is scrambled, so it is compared after UnscrambleSampleList: the full paths
    // of a, b and c joined by bars.
    EXPECT_EQ(UnscrambleSampleList(stored),
              folder + "/a.jpg|" + folder + "/b.jpg|" + folder + "/c.jpg");

    // A later start-up keeps what was recorded, even when the folder changed.
    WriteFile(ProgramPath("Samples/d.jpg"), "x");
    // A second window reads the same settings object, so the value recorded at the first start
    // must come back unchanged even though d.jpg was added.
    form.reset();
    LoadedForm();
    EXPECT_EQ(settings.Snapshot(), stored);
}

TEST_F(MainWindowTest, HoverShowsTheHandOverButtonsAndTheArrowElsewhere) {
    QFile::copy(QStringLiteral(FENNAWAY_BIN_DIR "/HAND-M.CUR"), ProgramPath("HAND-M.CUR"));
    Form1& w = ShownForm();

    // Over buttons 2 and 8 the state is Custom, and the window's own cursor becomes a bitmap
    // cursor, the one built from the file.
    MoveMouse(w.PushButton(2), QPoint(20, 10));
    EXPECT_EQ(w.Pointer(), PointerState::Custom);
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
    MoveMouse(w.ListView2()->viewport(), QPoint(30, 30));
    EXPECT_EQ(w.Pointer(), PointerState::Default);
    MoveMouse(w.PushButton(8), QPoint(20, 10));
    EXPECT_EQ(w.Pointer(), PointerState::Custom);
    MoveMouse(&w, QPoint(4, 4)); // the window's own surface
    EXPECT_EQ(w.Pointer(), PointerState::Default);

    // A busy operation's hourglass is never replaced by hovering.
    w.SetPointer(PointerState::Busy);
    MoveMouse(w.PushButton(4), QPoint(20, 10));
    MoveMouse(w.ListView1()->viewport(), QPoint(30, 30));
    MoveMouse(&w, QPoint(4, 4));
    // After moves over a button, a list and the window surface, the state is still Busy and the
    // window shows Qt's wait cursor.
    EXPECT_EQ(w.Pointer(), PointerState::Busy);
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
}

TEST_F(MainWindowTest, ClearListEmptiesTheFileListUnlessBusy) {
    Form1& w = ShownForm();
    w.FileListModel().AppendRow("/p/a.jpg");
    w.ResultsModel().AppendRow("FILE");

    // While busy, a click on Clear List is ignored, so the one row stays.
    w.SetPointer(PointerState::Busy);
    QTest::mouseClick(w.PushButton(7), Qt::LeftButton);
    EXPECT_EQ(w.FileListModel().RowCount(), 1);

    // A mouse user always has the hand over the button when clicking it.
    w.SetPointer(PointerState::Default);
    MoveMouse(w.PushButton(7), QPoint(20, 10));
    ASSERT_EQ(w.Pointer(), PointerState::Custom);
    QTest::mouseClick(w.PushButton(7), Qt::LeftButton);
    EXPECT_EQ(w.FileListModel().RowCount(), 0);
    // Clear List empties only the file list, so the results row appended above is still there.
    EXPECT_EQ(w.ResultsModel().RowCount(), 1); // the results list is left alone
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgram) {
    Form1& w = ShownForm();
    // close() calls the exit handler the fixture installed once; exits counts those calls.
    w.close();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(w.Closed());
}

} // namespace
} // namespace fennaway::testing
