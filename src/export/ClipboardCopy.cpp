/*
 * Builds a tab-separated text from a list's checked rows and puts it on the clipboard, and wraps
 * that in the guarded "Copy Results To Clipboard" feature. A first pass measures column widths
 * over every row, and a second pads the checked rows to those widths; both passes yield to the
 * event loop at each cell. Clearing and setting the clipboard go through a retry loop that
 * swallows every exception.
 */
#include "export/ClipboardCopy.h"

#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Yield.h"
#include "rows/ReportText.h"
#include "ui/ErrorLocations.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"

#include <string>
#include <vector>

namespace fennaway {
namespace {

enum class CopyResultsStep {
    Copy = 100,
    ConfirmCopy = 102,
};

constexpr int kClipboardTries = 1000;

// Calls attempt until it returns true or has been called 1000 times. A false result and a thrown
// exception each count as one failed try, and giving up is silent.
template <typename Attempt> void TryRepeatedly(Attempt&& attempt) {
    for (int tries = 0; tries < kClipboardTries; ++tries) {
        try {
            if (attempt())
                return;
        } catch (...) {
            // Another program holds the clipboard; try again at once.
        }
    }
}

} // namespace

void CopyListToClipboard(const ListModel& list, Clipboard& clipboard) {
    if (list.Size() == 0)
        return;

    // Widths come from every row, checked or not, so a column is as wide as its widest cell even
    // when that cell's row is left out.
    std::vector<std::size_t> widths;
    const int n = list.Columns();
    for (int c = 0; c < n; ++c) {
        ColumnWidth width;
        const int m = list.Size();
        for (int r = 0; r < m; ++r) {
            YieldToEventLoop();
            width.Fit(list.CellUtf8(r, c));
        }
        widths.push_back(width.Value());
    }

    std::string text;
    std::string line;
    const int m = list.Size();
    for (int r = 0; r < m; ++r) {
        YieldToEventLoop();
        if (!list.Checked(r))
            continue;
        line.clear();
        const int columns = list.Columns();
        for (int c = 0; c < columns; ++c) {
            YieldToEventLoop();
            // widths.at throws if the column count grew since measuring, which abandons the text
            // before the clipboard is cleared.
            AppendPaddedCell(line, list.CellUtf8(r, c), widths.at(static_cast<std::size_t>(c)));
        }
        EndClipboardLine(line);
        text += line;
    }

    ClearClipboard(clipboard);
    SetClipboardText(clipboard, QString::fromStdString(text), 0);
}

void ClearClipboard(Clipboard& clipboard) {
    TryRepeatedly([&] { return clipboard.Clear(); });
}

void SetClipboardText(Clipboard& clipboard, const QString& text, int format) {
    TryRepeatedly([&] { return clipboard.SetText(text, format); });
}

void CopyResultsToClipboard(const FeatureContext& context, const ListModel& results) {
    Clipboard& clipboard = context.clipboard;
    Dialogs& dialogs = context.dialogs;
    ErrorReporter& reporter = context.reporter;
    const QString& appTitle = context.appTitle;
    GuardedOperation<CopyResultsStep> op(reporter, kCopyResultsLocation);
    // Step's result is not checked, so the confirmation step is taken whatever the copy step's
    // outcome.
    op.Step(CopyResultsStep::Copy, [&] { CopyListToClipboard(results, clipboard); });
    op.Step(CopyResultsStep::ConfirmCopy, [&] {
        dialogs.Message(QStringLiteral("Results have been copied to the clipboard.\r\rClick a "
                                       "text area where you normally type and press Ctrl+V to "
                                       "paste the clipboard."),
                        appTitle, MessageButtons::Ok, MessageIcon::None);
    });
}

} // namespace fennaway
