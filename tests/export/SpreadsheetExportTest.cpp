/*
 * Drives MainWindow's spreadsheet export, mostly against a FakeSpreadsheet that logs each call and
 * keeps each cell written, and checks the cells, the call sequence, the message boxes, and the
 * pointer. Results rows land on sheet rows one below their list position, under a caption row. A
 * first start/release pair runs before anything else, and when it finds the program missing, two
 * messages follow. Failures are expected as one formatted error box built by ErrorAt, with a step
 * number and a reason. The last two tests swap in a CalcSpreadsheet and point PATH at a temporary
 * folder to control whether a soffice program is found.
 */
#include "support/FakeSpreadsheet.h"
#include "support/WindowFixture.h"

#include "platform/Spreadsheet.h"
#include "ui/GuardedOperation.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <vector>

namespace fennaway::testing {
namespace {

// This is the location string every error box of this export carries.
const QString kLocation = QStringLiteral("in Fennaway2021/08/31.Form1.PushButton13_Click ");
const QString kTestMessage =
    QStringLiteral("LibreOffice Calc is not installed on this computer. You need to "
                   "have it installed to use this software without error.");
// This second text, shown after kTestMessage, differs only in its closing words.
const QString kButtonMessage = QStringLiteral(
    "LibreOffice Calc is not installed on this computer. You need to have it installed to use "
    "this feature.");

struct Row {
    QString tag;
    QString value;
    bool checked;
};
using Cells = std::map<FakeSpreadsheet::Cell, QString>;

// The calls with each run of cell writes shown once.
std::vector<QString> Calls(const std::vector<QString>& log) {
    std::vector<QString> calls;
    for (const QString& call : log)
        if (calls.empty() || call != QStringLiteral("cell") || calls.back() != call)
            calls.push_back(call);
    return calls;
}

// This is the full sequence for an export that finishes. The first start/release pair happens even
// for an empty list, and the second start opens the workbook that is filled, fitted, and made
// visible.
const std::vector<QString> kShown = {"start", "release", "start",   "workbook",
                                     "cell",  "fit",     "visible", "release"};

class SpreadsheetExportTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        UseSpreadsheet(sheet);
    }

    // Builds a new window on the given spreadsheet. The window keeps a pointer to it, so a
    // spreadsheet that lives on the test's stack must outlive the window.
    void UseSpreadsheet(Spreadsheet& spreadsheet) {
        mainWindow =
            std::make_unique<MainWindow>(programDir.path(), Services{.dialogs = &dialogs,
                                                                     .fileDialogs = &fileDialogs,
                                                                     .shell = &shell,
                                                                     .settings = &settings,
                                                                     .spreadsheet = &spreadsheet});
        // Counts exit requests instead of ending the test process.
        mainWindow->setExitHandler([this] { ++exits; });
        mainWindow->load();
    }

    void Fill(const std::vector<Row>& rows) {
        ListModel& m = mainWindow->resultsModel();
        for (const Row& row : rows) {
            const int r = m.AppendRow(row.tag);
            m.SetSubItem(r, 1, row.value);
            m.SetChecked(r, row.checked);
        }
    }

    // Rows tagged by position, all ticked unless `unticked` names them (1-based).
    void FillNumbered(int count, const std::vector<int>& unticked = {}) {
        // Row r gets tag "T<r>:" and value "v<r>", so row 3 is "T3:"/"v3". It is unticked when r
        // appears in `unticked`.
        for (int r = 1; r <= count; ++r)
            Fill({{QStringLiteral("T%1:").arg(r), QStringLiteral("v%1").arg(r),
                   std::find(unticked.begin(), unticked.end(), r) == unticked.end()}});
    }

    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const MessageCall& call : dialogs.messages)
            texts.push_back(call.text);
        return texts;
    }

    QString ErrorAt(int step, const QString& description) const {
        return ErrorReportText(kLocation, step, description);
    }

    FakeSpreadsheet sheet;
};

TEST_F(SpreadsheetExportTest, SheetRowIsListPositionPlusOneWithEqualsSignsDroppedFromValues) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        Cells cells;
    };
    const Cells captions = {{{1, 1}, "Tag"}, {{1, 2}, "Value"}};
    // Adds the caption row ("Tag" at 1,1 and "Value" at 1,2) to a case's data cells, because every
    // export writes it.
    const auto with = [&](Cells more) {
        more.insert(captions.begin(), captions.end());
        return more;
    };
    // In the first case, list positions 1 to 3 map to sheet rows 2 to 4. The unticked "Model:"
    // leaves row 3 blank, and "a=b" becomes "ab". Equals signs go from values only, never from
    // tags.
    const std::vector<Case> cases = {
        {"example",
         {{"Make:", "Acme", true}, {"Model:", "Beta", false}, {"UserComment:", "a=b", true}},
         with({{{2, 1}, "Make:"}, {{2, 2}, "Acme"}, {{4, 1}, "UserComment:"}, {{4, 2}, "ab"}})},
        {"equals signs",
         {{"A=B:", "a=b=c", true}, {"X:", "===", true}, {"=SUM(A1):", "=1+1", true}},
         with({{{2, 1}, "A=B:"},
               {{2, 2}, "abc"},
               {{3, 1}, "X:"},
               {{3, 2}, ""},
               {{4, 1}, "=SUM(A1):"},
               {{4, 2}, "1+1"}})},
        {"last rows unticked",
         {{"", "", false}, {"FILE", "/p/a.jpg", true}, {"Make:", "Acme", false}, {"", "", false}},
         with({{{3, 1}, "FILE"}, {{3, 2}, "/p/a.jpg"}})},
        {"nothing ticked", {{"Make:", "Acme", false}, {"Model:", "Beta", false}}, captions},
        {"text kept as it is",
         {{"Kommentar:", QString::fromUtf8("Grüße\tä=ö 日本\r\nzwei"), true}},
         with({{{2, 1}, "Kommentar:"}, {{2, 2}, QString::fromUtf8("Grüße\täö 日本\r\nzwei")}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh sheet and an empty list, so the cells and log of one case
        // cannot leak into the next.
        sheet = FakeSpreadsheet();
        mainWindow->resultsModel().Clear();
        dialogs.messages.clear();
        Fill(c.rows);

        mainWindow->saveSpreadsheet();

        EXPECT_EQ(sheet.cells, c.cells);
        // Even when nothing is ticked, the workbook is made, fitted, and shown with only its
        // caption row.
        EXPECT_EQ(Calls(sheet.log), kShown);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(mainWindow->Pointer(), PointerState::Default);
    }
}

TEST_F(SpreadsheetExportTest, ClickWritesCellByCellInOrderUnderABusyPointerWhileTheWindowLives) {
    Fill({{"Make:", "Acme", true}, {"Model:", "Beta", false}, {"Orientation:", "1", true}});
    int turns = 0;
    QTimer ticker;
    // A zero-interval timer counts event-loop turns, so a growing count between cells proves the
    // loop ran in between.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(0);
    std::vector<int> turnsAtCell;
    std::vector<PointerState> pointers;
    // The hook runs at each logged call. It records the loop turn at each cell and the pointer at
    // each cell, fit, and visible call.
    sheet.onCall = [&](const QString& call) {
        if (call == "cell")
            turnsAtCell.push_back(turns);
        if (call == "cell" || call == "fit" || call == "visible")
            pointers.push_back(mainWindow->Pointer());
    };
    mainWindow->show();

    QTest::mouseClick(mainWindow->button(MainWindow::Button::SaveSpreadsheet), Qt::LeftButton);

    using C = FakeSpreadsheet::Cell;
    EXPECT_EQ(sheet.cellOrder, (std::vector<C>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {4, 1}, {4, 2}}));
    // The event loop turned before every cell.
    ASSERT_EQ(turnsAtCell.size(), 6u);
    EXPECT_GT(turnsAtCell[0], 0);
    for (std::size_t i = 1; i < turnsAtCell.size(); ++i)
        EXPECT_GT(turnsAtCell[i], turnsAtCell[i - 1]) << "cell " << i;
    // Six cells (two captions and two ticked rows of two) plus fit and visible make 8 pointer
    // readings, all busy.
    EXPECT_EQ(pointers, std::vector<PointerState>(8, PointerState::Busy));
    EXPECT_EQ(mainWindow->Pointer(), PointerState::Default);
    EXPECT_EQ(Calls(sheet.log), kShown);
}

TEST_F(SpreadsheetExportTest, NotInstalledGivesBothMessagesInOrderAndNothingElse) {
    // The missing-program messages come even for an empty list, so the installation check happens
    // before the list is looked at.
    for (const bool withRows : {true, false}) {
        SCOPED_TRACE(withRows ? "rows" : "empty list");
        sheet = FakeSpreadsheet();
        sheet.missing = true;
        dialogs.messages.clear();
        mainWindow->resultsModel().Clear();
        if (withRows)
            Fill({{"Make:", "Acme", true}});
        std::vector<PointerState> pointers;
        // Records the pointer as each box appears, to show that neither box is shown under a busy
        // pointer.
        dialogs.onMessage = [&](const MessageCall&) { pointers.push_back(mainWindow->Pointer()); };

        mainWindow->saveSpreadsheet();

        EXPECT_EQ(MessageTexts(), (std::vector<QString>{kTestMessage, kButtonMessage}));
        for (const MessageCall& call : dialogs.messages) {
            EXPECT_EQ(call.title, mainWindow->appTitle());
            EXPECT_EQ(call.buttons, MessageButtons::Ok);
            EXPECT_EQ(call.icon, MessageIcon::None);
        }
        // When the first start fails, no release follows it, and no second start is tried.
        EXPECT_EQ(sheet.log, std::vector<QString>{"start"});
        EXPECT_EQ(pointers, std::vector<PointerState>(2, PointerState::Default));
        EXPECT_EQ(mainWindow->Pointer(), PointerState::Default);
    }
}

TEST_F(SpreadsheetExportTest, EmptyListDoesNothingVisibleAndLeavesNoInstanceRunning) {
    mainWindow->saveSpreadsheet();
    EXPECT_EQ(sheet.log, (std::vector<QString>{"start", "release"}));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(mainWindow->Pointer(), PointerState::Default);
}

TEST_F(SpreadsheetExportTest, AWorkbookThatCannotBeMadeIsReportedOnceAndTheExportStops) {
    struct Case {
        const char* name;
        int failStartFrom;
        bool failAddWorkbook;
        int failCellNumber;
        QString box;
        std::vector<QString> calls;
    };
    // failStartFrom 2 lets the first start succeed and fails the second. failCellNumber 3 fails
    // the third cell write, which is the first data cell after the two captions. A failing start
    // is not followed by a release, while a failing workbook or cell write is.
    const std::vector<Case> cases = {
        {"start",
         2,
         false,
         0,
         ErrorAt(108, "ActiveX component can't create object"),
         {"start", "release", "start"}},
        {"workbook",
         0,
         true,
         0,
         ErrorAt(110, "Cannot create a workbook"),
         {"start", "release", "start", "workbook", "release"}},
        {"first data cell",
         0,
         false,
         3,
         ErrorAt(128, "Disk full"),
         {"start", "release", "start", "workbook", "cell", "release"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet = FakeSpreadsheet();
        sheet.failStartFrom = c.failStartFrom;
        sheet.failAddWorkbook = c.failAddWorkbook;
        sheet.failCellNumber = c.failCellNumber;
        dialogs.messages.clear();
        mainWindow->resultsModel().Clear();
        FillNumbered(5);

        mainWindow->saveSpreadsheet();

        EXPECT_EQ(MessageTexts(), std::vector<QString>{c.box});
        EXPECT_EQ(Calls(sheet.log), c.calls);
        EXPECT_EQ(mainWindow->Pointer(), PointerState::Default);
    }
}

TEST_F(SpreadsheetExportTest, ClearingTheResultsDuringTheExportIsReportedOnceAndStopsIt) {
    FillNumbered(50);
    // When cell (2,1) is written, the results are scheduled to be cleared. The next loop turn
    // clears them before (2,2) is written, so only three cells exist and the next read past the
    // list is reported at step 128.
    sheet.onCall = [&](const QString& call) {
        if (call == "cell" && sheet.cellOrder.back() == FakeSpreadsheet::Cell{2, 1})
            QTimer::singleShot(0, mainWindow.get(), [this] { mainWindow->clearResults(); });
    };

    mainWindow->saveSpreadsheet();

    EXPECT_EQ(mainWindow->resultsModel().Size(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{ErrorAt(128, "Index out of bounds")});
    EXPECT_EQ(Calls(sheet.log),
              (std::vector<QString>{"start", "release", "start", "workbook", "cell", "release"}));
    EXPECT_EQ(sheet.cellOrder.size(), 3u);
    EXPECT_EQ(mainWindow->Pointer(), PointerState::Default);
}

TEST_F(SpreadsheetExportTest, RowsBeyondTheSheetAreNamedOnceAndWhatFitsIsShown) {
    struct Case {
        const char* name;
        std::vector<int> unticked;
        int lastSheetRow;
        std::vector<QString> boxes;
    };
    // With sheetRows 4, the caption row plus list positions 1 to 3 fill the sheet, so list
    // position 4 is the first one that does not fit.
    const QString tooMany = ErrorAt(124, "Results row 4 does not fit on the sheet, which holds 4 "
                                         "rows; it and the rows after it are left out");
    // In the first case, positions 4 to 6 are ticked but cannot fit, and since position 3 is
    // unticked the last cell is (3,2). In the second case only unticked rows fall beyond the
    // sheet, so no box appears and (4,2) is last.
    const std::vector<Case> cases = {
        {"ticked rows beyond", {3}, 3, {tooMany}},
        {"only unticked rows beyond", {4, 5, 6}, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet = FakeSpreadsheet();
        sheet.sheetRows = 4;
        dialogs.messages.clear();
        mainWindow->resultsModel().Clear();
        FillNumbered(6, c.unticked);

        mainWindow->saveSpreadsheet();

        EXPECT_EQ(MessageTexts(), c.boxes);
        // The cells map is ordered, so its last key is the highest row and column written.
        EXPECT_EQ(sheet.cells.rbegin()->first, (FakeSpreadsheet::Cell{c.lastSheetRow, 2}));
        EXPECT_EQ(Calls(sheet.log), kShown);
        EXPECT_EQ(mainWindow->Pointer(), PointerState::Default);
    }
}

TEST_F(SpreadsheetExportTest, TextsLongerThanACellHoldsAreCutNamedOnceAndTheExportGoesOn) {
    const QString a32767(32767, QLatin1Char('a'));
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80"); // one pair of UTF-16 units
    // Row 1 fills a cell exactly; row 2 is the first too long; row 3's text fits once its "="
    // are dropped; row 4's cut would fall inside a surrogate pair; row 5's tag is too long.
    Fill({{"Make:", a32767, true},
          {"UserComment:", a32767 + "bc", true},
          {"Note:", "==" + a32767, true},
          {"Maker:", a32767.left(32766) + smiley + "z", true},
          {a32767 + "t", "v", true}});

    mainWindow->saveSpreadsheet();

    // Only the first cut is named, by list position. Later cuts add no further box.
    const QString box = ErrorAt(128, "Results row 2 holds a text longer than the 32767 characters "
                                     "a cell holds; it is cut to fit, as is every such text after "
                                     "it");
    EXPECT_EQ(MessageTexts(), std::vector<QString>{box});
    EXPECT_EQ(Calls(sheet.log), kShown);
    EXPECT_EQ(sheet.cells.at({2, 2}), a32767);
    EXPECT_EQ(sheet.cells.at({3, 2}), a32767);
    // "==" plus 32767 characters fits once its two equals signs are dropped.
    EXPECT_EQ(sheet.cells.at({4, 2}), a32767);
    // 32766 characters, a two-unit character, and "z" make 32769 units. A cut at 32767 would split
    // the pair, so it falls back to 32766.
    EXPECT_EQ(sheet.cells.at({5, 2}), a32767.left(32766));
    EXPECT_EQ(sheet.cells.at({6, 1}), a32767);
    EXPECT_EQ(sheet.cells.at({6, 2}), "v");
    EXPECT_EQ(mainWindow->Pointer(), PointerState::Default);

    // The spreadsheet itself takes what was cut: a workbook is written and handed on.
    QTemporaryDir bin, temp;
    ASSERT_TRUE(bin.isValid() && temp.isValid());
    // A shell script with no commands stands on PATH as soffice, so the program counts as
    // installed. The launcher records its arguments and reports success without starting anything.
    WriteFile(bin.filePath("soffice"), "#!/bin/sh\n");
    QFile::setPermissions(bin.filePath("soffice"), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    QStringList opened;
    CalcSpreadsheet calc(
        {.tempRoot = temp.path(), .launcher = [&](const QString&, const QStringList& arguments) {
             opened = arguments;
             return true;
         }});
    UseSpreadsheet(calc);
    // 32766 characters followed by two two-unit characters make 32770 units, which are cut to
    // 32766 and named in the single expected box. The third launcher argument must point to a
    // non-empty workbook file.
    Fill({{"Maker:", a32767.left(32766) + smiley + smiley, true}});
    dialogs.messages.clear();
    mainWindow->saveSpreadsheet();
    // PATH is restored before any expectation can stop the test, so later tests see the original
    // PATH.
    qputenv("PATH", path);
    EXPECT_EQ(MessageTexts().size(), 1u);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_GT(QFileInfo(opened[2]).size(), 0);
    // The window holds a pointer to calc, so it is destroyed first.
    mainWindow.reset(); // before `calc` goes
}

TEST_F(SpreadsheetExportTest, WithNoSpreadsheetProgramOnPathBothMessagesComeInOrder) {
    QTemporaryDir emptyBin, temp;
    ASSERT_TRUE(emptyBin.isValid() && temp.isValid());
    const QByteArray path = qgetenv("PATH");
    // An empty folder as the whole PATH makes the spreadsheet program unfindable.
    qputenv("PATH", emptyBin.path().toLocal8Bit());
    CalcSpreadsheet calc({.tempRoot = temp.path(), .launcher = {}});
    UseSpreadsheet(calc);
    Fill({{"Make:", "Acme", true}});

    mainWindow->saveSpreadsheet();
    qputenv("PATH", path);

    EXPECT_EQ(MessageTexts(), (std::vector<QString>{kTestMessage, kButtonMessage}));
    // The export that never starts leaves no workbook folder behind.
    EXPECT_FALSE(QFileInfo::exists(calc.WorkbookFolder()));
    mainWindow.reset(); // before `calc` goes
}

} // namespace
} // namespace fennaway::testing
