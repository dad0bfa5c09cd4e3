// Long operations that overlap: an export started during a run, a run started during an
// export. The busy pointer must last until the last of them ends, since it is what keeps
// "Clear List" and Delete from emptying the list under a running loop.

#include "gui/WindowFixture.h"
#include "support/FakeSpreadsheet.h"
#include "ui/ReportListView.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace fennaway::testing {
namespace {

enum class Export { TextReport, Spreadsheet };

class OverlappingOperationsTest : public WindowFixture,
                                  public ::testing::WithParamInterface<Export> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        mainWindow =
            std::make_unique<MainWindow>(programDir.path(), Services{.dialogs = &dialogs,
                                                                     .fileDialogs = &fileDialogs,
                                                                     .shell = &shell,
                                                                     .settings = &settings,
                                                                     .spreadsheet = &sheet});
        mainWindow->setExitHandler([this] { ++exits; });
        ShownWindow();
    }

    QString PlainFile(const QString& name) {
        const QString path = ProgramPath(name);
        WriteFile(path, "\xFF\xD8 no metadata here");
        return path;
    }

    // Clicks the export's button; the report is written into the program folder.
    void ClickExport() {
        if (GetParam() == Export::TextReport) {
            fileDialogs.saveResults.push_back(ProgramPath("report.txt"));
            QTest::mouseClick(mainWindow->button(MainWindow::Button::SaveTextReport),
                              Qt::LeftButton);
        } else {
            QTest::mouseClick(mainWindow->button(MainWindow::Button::SaveSpreadsheet),
                              Qt::LeftButton);
        }
    }

    bool ExportDone() const {
        if (GetParam() == Export::TextReport)
            return QFile::exists(programDir.filePath("report.txt"));
        return !sheet.log.empty() && sheet.log.back() == QStringLiteral("release") &&
               std::count(sheet.log.begin(), sheet.log.end(), QStringLiteral("visible")) == 1;
    }

    // Tries both ways of taking files out of the list, as a user would: Delete on the
    // selected row and "Clear List".
    void TryToEmptyTheFileList() {
        mainWindow->fileList()->SelectRow(0);
        QTest::keyClick(mainWindow->fileList(), Qt::Key_Delete);
        QTest::mouseClick(mainWindow->button(MainWindow::Button::ClearList), Qt::LeftButton);
    }

    // Runs `action` at every turn of the event loop from now on.
    void AtEveryTurn(std::function<void()> action) {
        auto* timer = new QTimer(mainWindow.get());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, std::move(action));
        timer->start();
    }

    FakeSpreadsheet sheet;
};

TEST_P(OverlappingOperationsTest, AnExportThatEndsDuringARunLeavesThePointerBusy) {
    MainWindow& w = *mainWindow;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        w.fileModel().AppendRow(PlainFile(name));

    enum { Waiting, Exporting, Exported } stage = Waiting;
    PointerState afterExport = PointerState::Default;
    int filesAfterTries = -1;
    AtEveryTurn([&] {
        // Once the first file's rows are in, the run is under way: export, then try to
        // empty the file list while the run goes on.
        if (stage != Waiting || w.resultsModel().Size() < 2)
            return;
        stage = Exporting;
        ClickExport();
        stage = Exported;
        afterExport = w.Pointer();
        TryToEmptyTheFileList();
        filesAfterTries = w.fileModel().Size();
    });
    QTest::mouseClick(w.button(MainWindow::Button::StartRun), Qt::LeftButton);

    ASSERT_EQ(stage, Exported);
    EXPECT_TRUE(ExportDone());
    EXPECT_EQ(afterExport, PointerState::Busy);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(filesAfterTries, 3);
    EXPECT_EQ(w.resultsModel().Size(), 6); // every file read: no row went missing
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().text.toStdString();
    EXPECT_EQ(dialogs.messages[0].text, "Done.");
    EXPECT_EQ(w.Pointer(), PointerState::Default);
}

TEST_P(OverlappingOperationsTest, ARunThatEndsDuringAnExportLeavesThePointerBusy) {
    MainWindow& w = *mainWindow;
    w.fileModel().AppendRow(PlainFile("a.txt"));
    for (int r = 0; r < 20; ++r) {
        const int at = w.resultsModel().AppendRow(QStringLiteral("T%1:").arg(r));
        w.resultsModel().SetSubItem(at, 1, QStringLiteral("v%1").arg(r));
        w.resultsModel().SetChecked(at, true);
    }

    bool ran = false;
    PointerState afterRun = PointerState::Default;
    int filesAfterTries = -1;
    AtEveryTurn([&] {
        // The export holds the busy pointer: start a run inside it, which ends first.
        if (ran || w.Pointer() != PointerState::Busy || w.runInProgress())
            return;
        ran = true;
        QTest::mouseClick(w.button(MainWindow::Button::StartRun), Qt::LeftButton);
        afterRun = w.Pointer();
        TryToEmptyTheFileList();
        filesAfterTries = w.fileModel().Size();
    });
    ClickExport();

    ASSERT_TRUE(ran);
    EXPECT_TRUE(ExportDone());
    EXPECT_EQ(afterRun, PointerState::Busy);
    EXPECT_EQ(filesAfterTries, 1);
    EXPECT_EQ(w.resultsModel().Size(), 22);
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().text.toStdString();
    EXPECT_EQ(dialogs.messages[0].text, "Done.");
    EXPECT_EQ(w.Pointer(), PointerState::Default);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

INSTANTIATE_TEST_SUITE_P(BothExports, OverlappingOperationsTest,
                         ::testing::Values(Export::TextReport, Export::Spreadsheet),
                         [](const ::testing::TestParamInfo<Export>& info) {
                             return info.param == Export::TextReport ? "TextReport" : "Spreadsheet";
                         });

} // namespace
} // namespace fennaway::testing
