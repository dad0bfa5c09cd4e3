/*
 * Writes the results list as a padded, tab-separated UTF-8 text report, and wraps that in the
 * "Save Results As Text File" feature. WriteTextReport measures each column over its caption and
 * all rows, creates and opens a QSaveFile, writes the caption line and then each checked row, and
 * commits so that the file replaces the target only when complete. One GuardedOperation carries
 * every step: Step wraps a phase and returns whether it finished, and Within numbers the parts
 * inside it. A false result is chained through going, so each later phase is skipped, while
 * progress updates are steps whose outcome never stops the writing.
 */
#include "export/TextReport.h"

#include "platform/BlockingCall.h"
#include "platform/FileDialogs.h"
#include "platform/FileSync.h"
#include "platform/Yield.h"
#include "rows/ReportText.h"
#include "shared/ErrorLocations.h"
#include "shared/PathNames.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"
#include "ui/ProgressIndicator.h"
#include "ui/WindowSurface.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace fennaway {
namespace {

// The writer's steps. The progress bar's are taken only when there is one.
enum class ReportStep {
    YieldAtStart = 102,
    ShowStarted = 104,
    ShowFileCaption = 106,
    YieldAfterCaption = 108,
    MeasureColumns = 110,
    CountColumns = 112,
    FitCaption = 116,
    CountRows = 120,
    YieldWhileMeasuring = 122,
    FitFileName = 126,
    FitValue = 130,
    KeepWidth = 136,
    YieldAfterMeasuring = 144,
    ShowMeasured = 146,
    ShowCaptionAfterMeasuring = 148,
    YieldBeforeFile = 150,
    CreateFile = 154,
    OpenFile = 156,
    WriteHeader = 158,
    YieldInHeader = 160,
    PadCaption = 162,
    WriteHeaderLine = 170,
    YieldAfterHeader = 174,
    ShowHeaderWritten = 176,
    ShowCaptionAfterHeader = 178,
    YieldBeforeRows = 180,
    WriteRows = 182,
    StartRow = 184,
    SkipUncheckedRow = 188,
    CountCells = 190,
    YieldInRow = 192,
    ReadFileName = 196,
    ReadValue = 200,
    PadCell = 202,
    YieldBeforeRowProgress = 212,
    ShowRowProgress = 214,
    ShowRowCount = 218,
    YieldAfterRowProgress = 220,
    WriteRowLine = 222,
    ShowWritten = 228,
    ShowDone = 230,
    CommitFile = 232,
    ResetProgress = 240,
    ResetCaption = 242,
};

// "Save Results As Text File".
enum class SaveReportStep {
    AskFileName = 104,
    ShowBusy = 108,
    WriteReport = 110,
    ShowIdle = 112,
};

const QString kSaveTitle = QStringLiteral("Save");
const QString kSaveFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");

// Views the QString's UTF-16 buffer without copying. The view is valid only while that QString
// lives unchanged, so FitCaption uses it within the same full expression as the temporary caption.
std::u16string_view Utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// EndReportLine ends line in place, and the whole line is written; a short write throws
// WriteFailure's text. line keeps its contents, so callers clear it before building the next line.
void WriteLine(QSaveFile& file, std::string& line) {
    EndReportLine(line);
    const auto size = static_cast<qint64>(line.size());
    if (file.write(line.data(), size) != size)
        throw std::runtime_error(WriteFailure(file).toStdString());
}

} // namespace

void WriteTextReport(const ListModel& list, const QString& filePath, ProgressIndicator* progressBar,
                     ErrorReporter& reporter, const ReportFileFactory& makeFile) {
    GuardedOperation<ReportStep> op(reporter, kWriteReportLocation);
    const auto yield = [] { YieldToEventLoop(); };
    QString fileCaption;

    // Without a progress bar, every bar step is skipped and fileCaption stays empty.
    if (progressBar) {
        op.Step(ReportStep::YieldAtStart, yield);
        op.Step(ReportStep::ShowStarted, [&] { progressBar->SetValue(1); });
        op.Step(ReportStep::ShowFileCaption, [&] {
            fileCaption = QStringLiteral("Writing file: ") +
                          QString::fromStdString(FileNameFromPath(filePath.toStdString()));
            progressBar->SetCaption(fileCaption);
        });
        op.Step(ReportStep::YieldAfterCaption, yield);
    }

    // The first failure from here on ends the writing: a report cannot be half right, and a
    // list that changed or a file that cannot be made would fail again on every later row.
    std::vector<std::size_t> widths;
    bool going = op.Step(ReportStep::MeasureColumns, [&] {
        // Within runs one part under its own step number. A throw there ends the whole
        // MeasureColumns step, which then returns false and stops the writing.
        const int n = op.Within(ReportStep::CountColumns, [&] { return list.Columns(); });
        for (int c = 0; c < n; ++c) {
            ColumnWidth width;
            op.Within(ReportStep::FitCaption, [&] { width.Fit(Utf16(list.ColumnCaption(c))); });
            const int m = op.Within(ReportStep::CountRows, [&] { return list.Size(); });
            // Every row counts toward the width, checked or not, and the first column's cells are
            // measured under a step number of their own.
            for (int r = 0; r < m; ++r) {
                op.Within(ReportStep::YieldWhileMeasuring, YieldToEventLoop);
                op.Within(c == 0 ? ReportStep::FitFileName : ReportStep::FitValue,
                          [&] { width.Fit(list.CellUtf8(r, c)); });
            }
            op.Within(ReportStep::KeepWidth, [&] { widths.push_back(width.Value()); });
        }
    });

    if (going && progressBar) {
        op.Step(ReportStep::YieldAfterMeasuring, yield);
        // The bar shows 1 at the start, 10 after measuring, 20 after the header, a per-row share
        // while writing, and 100 at the end.
        op.Step(ReportStep::ShowMeasured, [&] { progressBar->SetValue(10); });
        op.Step(ReportStep::ShowCaptionAfterMeasuring,
                [&] { progressBar->SetCaption(fileCaption); });
        op.Step(ReportStep::YieldBeforeFile, yield);
    }

    std::string line;
    std::unique_ptr<QSaveFile> file;
    // Each later phase runs only while going holds, so once the file cannot be made or opened,
    // nothing is written and no commit is tried.
    going = going && op.Step(ReportStep::CreateFile, [&] {
        file = makeFile ? makeFile(filePath) : std::make_unique<QSaveFile>(filePath);
        // A file the user may write in a folder they may not: no temporary file can stand
        // beside it, so it is written in place. Only there can a failure part-way leave it cut.
        file->setDirectWriteFallback(!QFileInfo(QFileInfo(filePath).absolutePath()).isWritable());
    });
    going = going && op.Step(ReportStep::OpenFile, [&] {
        if (!file->open(QIODevice::WriteOnly))
            throw std::runtime_error(OpenFailure(*file).toStdString());
    });

    // line is still empty here, so the header holds only the padded captions. widths.at throws if
    // the list gained columns since measuring.
    going = going && op.Step(ReportStep::WriteHeader, [&] {
        const int n = list.Columns();
        for (int c = 0; c < n; ++c) {
            op.Within(ReportStep::YieldInHeader, YieldToEventLoop);
            op.Within(ReportStep::PadCaption, [&] {
                AppendPaddedCell(line, list.ColumnCaption(c).toStdString(),
                                 widths.at(static_cast<std::size_t>(c)));
            });
        }
        op.Within(ReportStep::WriteHeaderLine, [&] { WriteLine(*file, line); });
    });

    if (going && progressBar) {
        op.Step(ReportStep::YieldAfterHeader, yield);
        op.Step(ReportStep::ShowHeaderWritten, [&] { progressBar->SetValue(20); });
        op.Step(ReportStep::ShowCaptionAfterHeader, [&] { progressBar->SetCaption(fileCaption); });
        op.Step(ReportStep::YieldBeforeRows, yield);
    }

    going = going && op.Step(ReportStep::WriteRows, [&] {
        const int m = list.Size();
        // Rows count from 1 for the progress value and the row-count caption; list indices are r -
        // 1.
        for (int r = 1; r <= m; ++r) {
            // Clearing line at each row's start drops the previous row's text, which WriteLine
            // leaves in place.
            op.Within(ReportStep::StartRow, [&] {
                YieldToEventLoop();
                line.clear();
            });
            if (!op.Within(ReportStep::SkipUncheckedRow, [&] { return list.Checked(r - 1); }))
                continue;
            const int n = op.Within(ReportStep::CountCells, [&] { return list.Columns(); });
            for (int c = 0; c < n; ++c) {
                op.Within(ReportStep::YieldInRow, YieldToEventLoop);
                const std::string_view text =
                    op.Within(c == 0 ? ReportStep::ReadFileName : ReportStep::ReadValue,
                              [&] { return list.CellUtf8(r - 1, c); });
                op.Within(ReportStep::PadCell, [&] {
                    AppendPaddedCell(line, text, widths.at(static_cast<std::size_t>(c)));
                });
            }
            // Progress moves only on checked rows, since unchecked rows continue above.
            if (progressBar) {
                op.Within(ReportStep::YieldBeforeRowProgress, YieldToEventLoop);
                op.Within(ReportStep::ShowRowProgress, [&] {
                    // m is at least 1 inside the loop, and m / 2000 is integer division. With m =
                    // 10, row 5 shows 50; with m = 4000, row 1 shows (1 + 2) / 4000 * 100 = 0.075.
                    progressBar->SetValue(static_cast<double>(r + m / 2000) / m * 100);
                });
                // On every 1000th row the caption gains the row number, as in "Writing file: name
                // (1000)".
                if (r % 1000 == 0) {
                    op.Within(ReportStep::ShowRowCount, [&] {
                        progressBar->SetCaption(fileCaption + QStringLiteral(" (") +
                                                QString::number(r) + QLatin1Char(')'));
                    });
                }
                op.Within(ReportStep::YieldAfterRowProgress, YieldToEventLoop);
            }
            op.Within(ReportStep::WriteRowLine, [&] { WriteLine(*file, line); });
        }
    });

    if (going && progressBar) {
        op.Step(ReportStep::ShowWritten, [&] { progressBar->SetValue(100); });
        op.Step(ReportStep::ShowDone, [&] { progressBar->SetCaption(QStringLiteral("Done.")); });
    }
    // The commit is the only step that replaces the target. Any earlier failure leaves going false
    // and the target as it was.
    if (going) {
        op.Step(ReportStep::CommitFile, [&] {
            // The sync to disk and the replacement, which frees a large file's blocks, together
            // take long enough to freeze the window. Nothing is connected to the file, and
            // nothing here touches it until the commit is over. The last buffered write and the
            // sync are checked before the target is replaced: the commit would replace it
            // with a cut file all the same.
            RunWhileYielding([&] {
                FlushToDisk(*file);
                if (!file->commit())
                    throw std::runtime_error(file->errorString().toStdString());
            });
        });
    }
    // An unfinished temporary file is removed with its object; the target stays.
    file.reset();

    // The bar is reset whether or not the report was finished.
    if (progressBar) {
        op.Step(ReportStep::ResetProgress, [&] { progressBar->SetValue(0); });
        op.Step(ReportStep::ResetCaption,
                [&] { progressBar->SetCaption(QStringLiteral("Progress Bar")); });
    }
}

void SaveResultsAsTextFile(const FeatureContext& context, const ListModel& results,
                           const ReportFileFactory& makeFile) {
    FileDialogs& fileDialogs = context.fileDialogs;
    WindowSurface& window = context.window;
    // progressBar is never null here, so the writer's bar steps always run.
    ProgressIndicator* progressBar = &window.Progress();
    ErrorReporter& reporter = context.reporter;
    GuardedOperation<SaveReportStep> op(reporter, kSaveReportLocation);
    // The dialog starts with no name, titled "Save", the text-file filter selected.
    QString path;
    op.Step(SaveReportStep::AskFileName,
            [&] { path = fileDialogs.SaveFile(kSaveTitle, kSaveFilter); });
    if (path.isEmpty()) // cancelled
        return;
    BusyPointerHold busy(window);
    op.Step(SaveReportStep::ShowBusy, [&] { busy.Take(); });
    // WriteTextReport reports its own failures, under the writer's location, through the same
    // reporter.
    op.Step(SaveReportStep::WriteReport,
            [&] { WriteTextReport(results, path, progressBar, reporter, makeFile); });
    op.Step(SaveReportStep::ShowIdle, [&] { busy.Release(); });
}

} // namespace fennaway
