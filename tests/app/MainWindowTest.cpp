/*
 * Checks the main window against its fixed layout and start-up behaviour. That covers button
 * object names, captions, geometry and fonts, list columns and tab order, and the skin style sheet
 * and hand pointer read from the program folder. It also covers the error box for a broken pointer
 * file, the sample list recorded once in settings, and which pointer hovering shows. Finally it
 * checks what Clear List and closing the window do. Windows come from the fixture's LoadedWindow
 * and ShownWindow; message boxes are read from dialogs.messages, and exits counts calls to the
 * exit handler.
 */
#include "support/WindowFixture.h"

#include "app/ApplicationTitle.h"
#include "filelist/SampleFiles.h"
#include "ui/CaptionProgressBar.h"

#include "ui/ReportListView.h"
#include <QCloseEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace fennaway::testing {
namespace {

using MainWindowTest = WindowFixture;

// A real mouse-move event, delivered through the event system as the window system would.
void MoveMouse(QWidget* target, QPoint pos) {
    // The global position is derived with mapToGlobal so the event matches the widget. sendEvent
    // delivers it at once, so the pointer state can be checked right after the call.
    QMouseEvent move(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// Text the start-up error box must contain before the place of the failure.
const QString kLoad = QStringLiteral("in Fennaway2021/08/31.Form1.Form_Load ");

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem) {
    MainWindow& w = LoadedWindow();
    // The client size is fixed; every geometry below is in pixels within it.
    EXPECT_EQ(w.size(), QSize(536, 564));
    EXPECT_EQ(w.windowTitle(), "Fennaway");
    EXPECT_EQ(w.appTitle(), "Fennaway");

    struct ButtonCase {
        MainWindow::Button role;
        const char* objectName; // what skins select it by
        const char* caption;
        QRect geometry;
    };
    // Two columns of width 256 at x 8 and x 272 (8 + 256 + 8), ending at 528 and leaving 8 pixels
    // of a 536-wide window. Rows lie 34 pixels apart (183, 217, 251), and the run button spans
    // both columns at 520.
    const ButtonCase buttons[] = {
        {MainWindow::Button::AddFiles, "PushButton4", "Add File(s)", {8, 183, 256, 27}},
        {MainWindow::Button::AddFolder,
         "PushButton3",
         "Add All File(s) In Folder",
         {272, 183, 256, 27}},
        {MainWindow::Button::ClearList, "PushButton7", "Clear List", {8, 217, 256, 27}},
        {MainWindow::Button::LoadSamples,
         "PushButton8",
         "Load Sample/Example Files",
         {272, 217, 256, 27}},
        {MainWindow::Button::StartRun, "PushButton2", "Start Extrating", {8, 251, 520, 27}},
        {MainWindow::Button::SaveTextReport,
         "PushButton1",
         "Save Results As Text File",
         {8, 460, 256, 27}},
        {MainWindow::Button::SaveSpreadsheet,
         "PushButton13",
         "Save Results As Excel File",
         {272, 460, 256, 27}},
        {MainWindow::Button::CopyToClipboard,
         "PushButton6",
         "Copy Results To Clipboard",
         {8, 494, 256, 27}},
        {MainWindow::Button::ClearResults, "PushButton5", "Clear Results", {272, 494, 256, 27}},
    };
    for (const ButtonCase& b : buttons) {
        SCOPED_TRACE(b.caption);
        QPushButton* button = w.button(b.role);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), b.objectName);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->geometry(), b.geometry);
        EXPECT_EQ(button->font().family(), "Arial");
        // The point size 11.25 is exact, so a double comparison holds.
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 11.25);
        EXPECT_TRUE(button->font().bold());
    }
    EXPECT_EQ(w.fileList()->geometry(), QRect(8, 8, 520, 169));
    EXPECT_EQ(w.resultsList()->geometry(), QRect(8, 285, 520, 169));
    EXPECT_EQ(w.progressBar()->geometry(), QRect(8, 529, 520, 27));
    // Before any run the bar shows its caption and value 0.
    EXPECT_EQ(w.progressBar()->text(), "Progress Bar");
    EXPECT_EQ(w.progressBar()->value(), 0);
    EXPECT_DOUBLE_EQ(w.fileList()->font().pointSizeF(), 9);
    EXPECT_TRUE(w.resultsList()->font().bold());
    EXPECT_EQ(w.fileList()->toolTip(),
              "Drag and drop files here. Double-click item to remove it. Move | line to right "
              "and out of window to reveal full names.");
    EXPECT_EQ(w.resultsList()->toolTip(),
              "Move | line to right and out of window to reveal full names.");

    // Columns and their widths in pixels.
    ASSERT_EQ(w.fileModel().Columns(), 1);
    EXPECT_EQ(w.fileModel().ColumnCaption(0), "File(s)");
    EXPECT_EQ(w.fileList()->columnWidth(0), 466);
    ASSERT_EQ(w.resultsModel().Columns(), 2);
    EXPECT_EQ(w.resultsModel().ColumnCaption(0), "Tag");
    EXPECT_EQ(w.resultsModel().ColumnCaption(1), "Value");
    // The two halves, 233 + 233, add up to the file list's single column width.
    EXPECT_EQ(w.resultsList()->columnWidth(0), 233);
    EXPECT_EQ(w.resultsList()->columnWidth(1), 233);

    // Tab order follows the tab indexes; the progress bar takes no focus.
    w.show();
    // Keyboard focus only moves within an active window, so the Tab walk waits for activation.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.fileList()->setFocus();
    // The walk ends back on the file list, so Tab wraps around and the progress bar is never a
    // stop.
    QWidget* expected[] = {w.fileList(),
                           w.resultsList(),
                           w.button(MainWindow::Button::SaveTextReport),
                           w.button(MainWindow::Button::SaveSpreadsheet),
                           w.button(MainWindow::Button::ClearResults),
                           w.button(MainWindow::Button::CopyToClipboard),
                           w.button(MainWindow::Button::AddFiles),
                           w.button(MainWindow::Button::AddFolder),
                           w.button(MainWindow::Button::StartRun),
                           w.button(MainWindow::Button::ClearList),
                           w.button(MainWindow::Button::LoadSamples),
                           w.fileList()};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "tab stop " << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(ApplicationTitle, CutsAtTheLastBlankUntilShortEnough) {
    EXPECT_EQ(ApplicationTitle("Fennaway"), "Fennaway");
    // Four short words still lose the last one, so the cut does not depend on length alone.
    EXPECT_EQ(ApplicationTitle("One Two Three Four"), "One Two Three");
    const QString longName = QStringLiteral("Alpha Beta Gamma Delta Epsilon Zeta Eta Theta Iota");
    const QString title = ApplicationTitle(longName);
    EXPECT_EQ(title, "Alpha Beta Gamma Delta Epsilon Zeta Eta");
    EXPECT_LE(title.size(), 40);
}

TEST_F(MainWindowTest, StartsPlainWithoutSkinCursorOrSamples) {
    MainWindow& w = LoadedWindow();
    EXPECT_TRUE(w.styleSheet().isEmpty());
    EXPECT_FALSE(w.hasCustomPointerImage());
    EXPECT_EQ(w.Pointer(), PointerState::Default);
    EXPECT_TRUE(dialogs.messages.empty());
    // Nothing to record: the empty list is stored, and looked at again next time.
    EXPECT_TRUE(settings.IsStored(SettingKey::Snapshot));
    EXPECT_EQ(settings.Snapshot(), "");
}

TEST_F(MainWindowTest, AppliesTheSkinAndLoadsTheHandPointer) {
    // The skin file's text becomes the window's style sheet unchanged.
    WriteFile(ProgramPath("x/o.cjs"), "QPushButton { color: #123456; }");
    QFile::copy(QStringLiteral(FENNAWAY_BIN_DIR "/HAND-M.CUR"), ProgramPath("HAND-M.CUR"));
    MainWindow& w = LoadedWindow();
    EXPECT_EQ(w.styleSheet(), "QPushButton { color: #123456; }");
    EXPECT_TRUE(w.hasCustomPointerImage());
    EXPECT_TRUE(dialogs.messages.empty());
}

// The box uses \r\n and \r\r as separators, and the match depends on them exactly.
TEST_F(MainWindowTest, ABrokenCursorFileIsReportedAtLine108AndStartUpGoesOn) {
    WriteFile(ProgramPath("HAND-M.CUR"), "not a cursor");
    MainWindow& w = LoadedWindow();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const MessageCall& box = dialogs.messages[0];
    EXPECT_EQ(box.title, "Application Error");
    EXPECT_EQ(box.icon, MessageIcon::Exclamation);
    EXPECT_TRUE(box.text.contains("\r\n" + kLoad + "at line 108\r\r")) << box.text.toStdString();
    EXPECT_FALSE(w.hasCustomPointerImage());
    EXPECT_EQ(w.resultsModel().Columns(), 2); // later steps ran
}

TEST_F(MainWindowTest, RecordsTheSampleListOnceAtFirstStart) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        WriteFile(ProgramPath(QStringLiteral("Samples/") + name), "x");
    LoadedWindow();
    const QString stored = settings.Snapshot();
    const QString folder = ProgramPath("Samples");
    // Stored scrambled; unscrambled, it is the full paths joined by '|', in name order.
    EXPECT_EQ(UnscrambleSampleList(stored),
              folder + "/a.jpg|" + folder + "/b.jpg|" + folder + "/c.jpg");

    // A later start-up keeps what was recorded, even when the folder changed.
    WriteFile(ProgramPath("Samples/d.jpg"), "x");
    // Destroying the window lets LoadedWindow build a new one over the same settings, as a second
    // start-up would.
    mainWindow.reset();
    LoadedWindow();
    EXPECT_EQ(settings.Snapshot(), stored);
}

TEST_F(MainWindowTest, HoverShowsTheHandOverButtonsAndTheArrowElsewhere) {
    QFile::copy(QStringLiteral(FENNAWAY_BIN_DIR "/HAND-M.CUR"), ProgramPath("HAND-M.CUR"));
    MainWindow& w = ShownWindow();

    MoveMouse(w.button(MainWindow::Button::StartRun), QPoint(20, 10));
    EXPECT_EQ(w.Pointer(), PointerState::Custom);
    // The custom pointer is a bitmap cursor built from the pointer file.
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
    MoveMouse(w.resultsList()->viewport(), QPoint(30, 30));
    EXPECT_EQ(w.Pointer(), PointerState::Default);
    MoveMouse(w.button(MainWindow::Button::LoadSamples), QPoint(20, 10));
    EXPECT_EQ(w.Pointer(), PointerState::Custom);
    MoveMouse(&w, QPoint(4, 4)); // the window's own surface
    EXPECT_EQ(w.Pointer(), PointerState::Default);

    // A busy operation's hourglass is never replaced by hovering.
    w.HoldBusyPointer();
    MoveMouse(w.button(MainWindow::Button::AddFiles), QPoint(20, 10));
    MoveMouse(w.fileList()->viewport(), QPoint(30, 30));
    MoveMouse(&w, QPoint(4, 4));
    EXPECT_EQ(w.Pointer(), PointerState::Busy);
    // The busy pointer is Qt's wait cursor.
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
}

TEST_F(MainWindowTest, ClearListEmptiesTheFileListUnlessBusy) {
    MainWindow& w = ShownWindow();
    w.fileModel().AppendRow("/p/a.jpg");
    w.resultsModel().AppendRow("FILE");

    // While the busy pointer is held, the click leaves the list untouched.
    w.HoldBusyPointer();
    QTest::mouseClick(w.button(MainWindow::Button::ClearList), Qt::LeftButton);
    EXPECT_EQ(w.fileModel().Size(), 1);

    // A mouse user always has the hand over the button when clicking it.
    w.ReleaseBusyPointer();
    // The mouse is moved first so the pointer is the hand, as it is for a real click.
    MoveMouse(w.button(MainWindow::Button::ClearList), QPoint(20, 10));
    ASSERT_EQ(w.Pointer(), PointerState::Custom);
    QTest::mouseClick(w.button(MainWindow::Button::ClearList), Qt::LeftButton);
    EXPECT_EQ(w.fileModel().Size(), 0);
    // Only the file list is emptied.
    EXPECT_EQ(w.resultsModel().Size(), 1); // the results list is left alone
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgram) {
    MainWindow& w = ShownWindow();
    w.close();
    // Closing calls the exit handler exactly once.
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(w.Closed());
}

// Every unreadable file of a run brings its box; the close box, pressed while one is up, ends
// the run and the program, and no other box follows.
TEST_F(MainWindowTest, ClosingTheWindowWhileAnErrorBoxIsUpEndsTheRun) {
    MainWindow& w = ShownWindow();
    // Five missing files would each bring an error box if the run went on.
    for (int i = 0; i < 5; ++i)
        w.fileModel().AppendRow(programDir.filePath(QStringLiteral("missing%1.jpg").arg(i)));
    w.fileModel().ShowPendingRows();
    int exitsWithTheBoxUp = -1;
    // Runs while a box is up. The guard sends the close only for the first box and returns at once
    // for any later one.
    dialogs.onMessage = [&](const MessageCall&) {
        if (exitsWithTheBoxUp >= 0)
            return;
        QCloseEvent close;
        // A close event sent straight to the window, as the close box would deliver it, instead of
        // calling close().
        QCoreApplication::sendEvent(&w, &close);
        exitsWithTheBoxUp = exits;
    };
    w.startRun();
    // exits was already 1 while the first box was up, and only one box was recorded, so the run
    // ended after the first file.
    EXPECT_EQ(exitsWithTheBoxUp, 1);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(exits, 1);
}

} // namespace
} // namespace fennaway::testing
