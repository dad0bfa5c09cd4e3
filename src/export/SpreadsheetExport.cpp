/*
 * Exports the results list to a new workbook in the spreadsheet program. The captions go on the
 * first sheet row, each checked row goes on the sheet row after its list position, and then the
 * columns are fitted and the sheet is shown. Run takes its steps in order through one
 * GuardedOperation. Step returns whether its action finished, and the code carries on after the
 * throws inside Step, which exist only to report a row left out or a text cut. Before every
 * caption, row and cell the export yields and checks that the window is still open.
 */
#include "export/SpreadsheetExport.h"

#include "platform/Dialogs.h"
#include "platform/Spreadsheet.h"
#include "platform/Yield.h"
#include "shared/ErrorLocations.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"
#include "ui/WindowSurface.h"

#include <memory>
#include <stdexcept>

namespace fennaway {
namespace {

enum class ExportStep {
    CheckInstalled = 100,
    ReportNotInstalled = 102,
    CheckEmpty = 104,
    ShowBusy = 106,
    StartSpreadsheet = 108,
    AddWorkbook = 110,
    CountColumns = 112,
    YieldBeforeCaption = 114,
    WriteCaption = 116,
    CountRows = 118,
    YieldBeforeRow = 120,
    CheckRow = 122,
    NameRowsLeftOut = 124,
    YieldBeforeCell = 126,
    WriteCell = 128, // and naming the first text cut to fit
    FitColumns = 130,
    ShowSheet = 132,
    ShowIdle = 134,
};

enum class Fill { Complete, Failed, WindowClosed };

// What a sheet cell holds, in UTF-16 units; the spreadsheet refuses a longer text.
constexpr qsizetype kCellUnits = 32767;

// Cuts `text` to what a cell holds, never between the two halves of a surrogate pair.
// Returns whether it was cut.
bool CutToCell(QString& text) {
    // Example: in a 40000-unit text whose unit at index 32766 is a high surrogate, 32766 units are
    // kept, so that pair is dropped whole rather than split.
    if (text.size() <= kCellUnits)
        return false;
    qsizetype keep = kCellUnits;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    text.truncate(keep);
    return true;
}

} // namespace

bool SpreadsheetProgramStarts(Spreadsheet& spreadsheet, Dialogs& dialogs, const QString& appTitle) {
    bool started = false;
    try {
        started = spreadsheet.Start() != nullptr; // released at once
    } catch (...) {
    }
    // A thrown Start and a null result both count as not started. A failure to show the message is
    // swallowed too, so this function never throws.
    if (!started) {
        try {
            dialogs.Message(
                QStringLiteral("LibreOffice Calc is not installed on this computer. You need to "
                               "have it installed to use this software without error."),
                appTitle, MessageButtons::Ok, MessageIcon::None);
        } catch (...) {
        }
    }
    return started;
}

SpreadsheetExport::SpreadsheetExport(const FeatureContext& context, const ListModel& results)
    : results_(results), window_(context.window), spreadsheet_(context.spreadsheet),
      dialogs_(context.dialogs), reporter_(context.reporter), appTitle_(context.appTitle) {}

void SpreadsheetExport::Run() {
    GuardedOperation<ExportStep> op(reporter_, kExportSpreadsheetLocation);
    bool installed = false;
    op.Step(ExportStep::CheckInstalled,
            [&] { installed = SpreadsheetProgramStarts(spreadsheet_, dialogs_, appTitle_); });
    // When the program does not start, SpreadsheetProgramStarts has already shown its own message,
    // and this step shows a second one.
    if (!installed) {
        op.Step(ExportStep::ReportNotInstalled, [&] {
            dialogs_.Message(
                QStringLiteral("LibreOffice Calc is not installed on this computer. You need to "
                               "have it installed to use this feature."),
                appTitle_, MessageButtons::Ok, MessageIcon::None);
        });
        return;
    }
    bool empty = false;
    op.Step(ExportStep::CheckEmpty, [&] { empty = results_.Size() == 0; });
    if (empty)
        return;
    BusyPointerHold busy(window_);
    op.Step(ExportStep::ShowBusy, [&] { busy.Take(); });

    // A failure that leaves no workbook to fill, or a list that changed under the export,
    // would fail again for every later cell: it is reported once and the export stops.
    std::unique_ptr<SpreadsheetApplication> app;
    // && stops at the first failed step, so AddWorkbook never runs on a null app. When made is
    // false, filling is skipped and only the busy pointer is released.
    const bool made = op.Step(ExportStep::StartSpreadsheet, [&] { app = spreadsheet_.Start(); }) &&
                      op.Step(ExportStep::AddWorkbook, [&] { app->AddWorkbook(); });

    const auto fill = [&]() -> Fill {
        int n = 0;
        if (!op.Step(ExportStep::CountColumns, [&] { n = results_.Columns(); }))
            return Fill::Failed;
        // Sheet rows and columns count from 1 and the list's from 0, hence r - 1 and c - 1.
        for (int c = 1; c <= n; ++c) {
            op.Step(ExportStep::YieldBeforeCaption, [] { YieldToEventLoop(); });
            // The yield lets the user close the window. A closed window ends the export at once,
            // with no fitting, no showing and no ShowIdle step.
            if (window_.Closed())
                return Fill::WindowClosed;
            if (!op.Step(ExportStep::WriteCaption,
                         [&] { app->SetCellText(1, c, results_.ColumnCaption(c - 1)); }))
                return Fill::Failed;
        }
        int m = 0;
        int sheetRows = 0;
        bool cutNamed = false;
        if (!op.Step(ExportStep::CountRows, [&] {
                m = results_.Size();
                sheetRows = app->SheetRows();
            }))
            return Fill::Failed;
        // Unchecked rows leave their sheet row empty: with rows 1 and 3 checked, they land on
        // sheet rows 2 and 4, and sheet row 3 stays blank.
        for (int r = 1; r <= m; ++r) {
            op.Step(ExportStep::YieldBeforeRow, [] { YieldToEventLoop(); });
            if (window_.Closed())
                return Fill::WindowClosed;
            bool checked = false;
            if (!op.Step(ExportStep::CheckRow, [&] { checked = results_.Checked(r - 1); }))
                return Fill::Failed;
            if (!checked)
                continue;
            // Results row r needs sheet row r + 1 because of the caption row: with 100 sheet rows,
            // row 100 is the first that does not fit. Only checked rows are tested, and returning
            // Complete still fits and shows what was written.
            if (r + 1 > sheetRows) {
                // What fits is kept and shown; the rest is named once.
                op.Step(ExportStep::NameRowsLeftOut, [&] {
                    throw std::runtime_error(
                        QStringLiteral("Results row %1 does not fit on the sheet, which holds %2 "
                                       "rows; it and the rows after it are left out")
                            .arg(r)
                            .arg(sheetRows)
                            .toStdString());
                });
                return Fill::Complete;
            }
            for (int c = 1; c <= n; ++c) {
                op.Step(ExportStep::YieldBeforeCell, [] { YieldToEventLoop(); });
                if (window_.Closed())
                    return Fill::WindowClosed;
                bool cut = false;
                if (!op.Step(ExportStep::WriteCell, [&] {
                        QString text =
                            c == 1 ? results_.Text(r - 1) : results_.SubItem(r - 1, c - 1);
                        // Every '=' is removed from cells after the first column; the first
                        // column's text is written as it comes.
                        if (c > 1)
                            text.remove(QLatin1Char('='));
                        cut = CutToCell(text);
                        app->SetCellText(r + 1, c, text);
                    }))
                    return Fill::Failed;
                // cutNamed keeps later cut texts silent. This second WriteCell step only carries
                // the report, and its failure does not stop the loop.
                if (cut && !cutNamed) {
                    // The rest of the sheet is sound: named once, and the export goes on.
                    cutNamed = true;
                    op.Step(ExportStep::WriteCell, [&] {
                        throw std::runtime_error(
                            QStringLiteral("Results row %1 holds a text longer than the %2 "
                                           "characters a cell holds; it is cut to fit, as is "
                                           "every such text after it")
                                .arg(r)
                                .arg(kCellUnits)
                                .toStdString());
                    });
                }
            }
        }
        return Fill::Complete;
    };

    // WindowClosed returns before ShowIdle. Failed skips fitting and showing but still releases
    // the busy pointer.
    if (made) {
        const Fill filled = fill();
        if (filled == Fill::WindowClosed)
            return;
        if (filled == Fill::Complete) {
            op.Step(ExportStep::FitColumns, [&] { app->FitColumns(); });
            op.Step(ExportStep::ShowSheet, [&] { app->MakeVisible(); });
        }
    }
    op.Step(ExportStep::ShowIdle, [&] { busy.Release(); });
}

} // namespace fennaway
