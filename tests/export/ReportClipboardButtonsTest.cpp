// The two export buttons of the real window, pressed with the mouse.
#include "export/ReportFixture.h"
#include "gui/WindowFixture.h"
#include "ui/CaptionProgressBar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

namespace fennaway::testing {
namespace {

using namespace reports;

using ReportClipboardButtonsTest = WindowFixture;

// Fills the window's own results model. The unchecked "Make:" row must be left out of both the
// saved report and the clipboard text.
void FillResults(ListModel& results) {
    const Row rows[] = {
        {"FILE", "/photos/a.jpg"}, {"Make:", "Acme", false}, {"ExposureTime:", "1/60"}};
    for (const Row& row : rows) {
        const int at = results.AppendRow(row.tag);
        results.SetSubItem(at, 1, row.value);
        results.SetChecked(at, row.checked);
    }
}

TEST_F(ReportClipboardButtonsTest, SaveWritesTheReportAndLeavesBarAndPointerAtRest) {
    MainWindow& w = LoadedWindow();
    w.show();
    // Waiting for the window to be exposed makes sure it is on screen before the mouse click is
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    FillResults(w.resultsModel());
    QTemporaryDir out;
    fileDialogs.saveResults.push_back(out.filePath("results"));

    QTest::mouseClick(w.button(MainWindow::Button::SaveTextReport), Qt::LeftButton);
    // Unlike the clipboard text, the saved report starts with a caption row, pads every column to
    // its widest entry (13 characters here), and ends each line with a tab before CRLF.
    EXPECT_EQ(ReadAll(out.filePath("results")), "Tag          \tValue        \t\r\n"
                                                "FILE         \t/photos/a.jpg\t\r\n"
                                                "ExposureTime:\t1/60         \t\r\n");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(w.Pointer(), PointerState::Default);
    // After the save, the bar is back at 0 and shows its idle text.
    EXPECT_EQ(w.progressBar()->value(), 0);
    EXPECT_EQ(w.progressBar()->text(), "Progress Bar");
}

TEST_F(ReportClipboardButtonsTest, CopyPutsPlainTextOnTheDesktopClipboard) {
    MainWindow& w = LoadedWindow();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    FillResults(w.resultsModel());

    QTest::mouseClick(w.button(MainWindow::Button::CopyToClipboard), Qt::LeftButton);
    // The desktop clipboard gets no caption row, and its last column is neither padded nor
    // followed by a tab.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "FILE         \t/photos/a.jpg\r\nExposureTime:\t1/60\r\n");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Results have been copied"));
}

} // namespace
} // namespace fennaway::testing
