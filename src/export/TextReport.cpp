#include "export/TextReport.h"

#include "platform/BlockingCall.h"
#include "platform/FileDialogs.h"
#include "platform/FileSync.h"
#include "platform/Yield.h"
#include "rows/ReportText.h"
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

const QString kWriterLocation =
    QStringLiteral("in Fennaway2021/08/31.Main.SaveListviewProperlySpaced ");
const QString kClickLocation = QStringLiteral("in Fennaway2021/08/31.Form1.PushButton1_Click ");
const QString kSaveTitle = QStringLiteral("Save");
const QString kSaveFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");

std::u16string_view Utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

void WriteLine(QSaveFile& file, std::string& line) {
    EndReportLine(line);
    const auto size = static_cast<qint64>(line.size());
    if (file.write(line.data(), size) != size)
        throw std::runtime_error(WriteFailure(file).toStdString());
}

} // namespace

void WriteTextReport(const ListModel& list, const QString& filePath, ProgressIndicator* progressBar,
                     ErrorReporter& reporter, const ReportFileFactory& makeFile) {
    GuardedOperation op(reporter, kWriterLocation);
    const auto yield = [] { YieldToEventLoop(); };
    QString fileCaption;

    if (progressBar) {
        op.Step(102, yield);
        op.Step(104, [&] { progressBar->SetValue(1); });
        op.Step(106, [&] {
            fileCaption = QStringLiteral("Writing file: ") +
                          QString::fromStdString(FileNameFromPath(filePath.toStdString()));
            progressBar->SetCaption(fileCaption);
        });
        op.Step(108, yield);
    }

    // The first failure from here on ends the writing: a report cannot be half right, and a
    // list that changed or a file that cannot be made would fail again on every later row.
    std::vector<std::size_t> widths;
    bool going = op.Step(110, [&] {
        op.SetCurrent(112);
        const int n = list.Columns();
        for (int c = 0; c < n; ++c) {
            op.SetCurrent(116);
            ColumnWidth width;
            width.Fit(Utf16(list.ColumnCaption(c)));
            op.SetCurrent(120);
            const int m = list.Size();
            for (int r = 0; r < m; ++r) {
                op.SetCurrent(122);
                YieldToEventLoop();
                op.SetCurrent(c == 0 ? 126 : 130);
                width.Fit(list.CellUtf8(r, c));
            }
            op.SetCurrent(136);
            widths.push_back(width.Value());
        }
    });

    if (going && progressBar) {
        op.Step(144, yield);
        op.Step(146, [&] { progressBar->SetValue(10); });
        op.Step(148, [&] { progressBar->SetCaption(fileCaption); });
        op.Step(150, yield);
    }

    std::string line;
    std::unique_ptr<QSaveFile> file;
    going = going && op.Step(154, [&] {
        file = makeFile ? makeFile(filePath) : std::make_unique<QSaveFile>(filePath);
        // A file the user may write in a folder they may not: no temporary file can stand
        // beside it, so it is written in place. Only there can a failure part-way leave it cut.
        file->setDirectWriteFallback(!QFileInfo(QFileInfo(filePath).absolutePath()).isWritable());
    });
    going = going && op.Step(156, [&] {
        if (!file->open(QIODevice::WriteOnly))
            throw std::runtime_error(file->errorString().toStdString());
    });

    going = going && op.Step(158, [&] {
        const int n = list.Columns();
        for (int c = 0; c < n; ++c) {
            op.SetCurrent(160);
            YieldToEventLoop();
            op.SetCurrent(162);
            AppendPaddedCell(line, list.ColumnCaption(c).toStdString(),
                             widths.at(static_cast<std::size_t>(c)));
        }
        op.SetCurrent(170);
        WriteLine(*file, line);
    });

    if (going && progressBar) {
        op.Step(174, yield);
        op.Step(176, [&] { progressBar->SetValue(20); });
        op.Step(178, [&] { progressBar->SetCaption(fileCaption); });
        op.Step(180, yield);
    }

    going = going && op.Step(182, [&] {
        const int m = list.Size();
        for (int r = 1; r <= m; ++r) {
            op.SetCurrent(184);
            YieldToEventLoop();
            line.clear();
            op.SetCurrent(188);
            if (!list.Checked(r - 1))
                continue;
            op.SetCurrent(190);
            const int n = list.Columns();
            for (int c = 0; c < n; ++c) {
                op.SetCurrent(192);
                YieldToEventLoop();
                op.SetCurrent(c == 0 ? 196 : 200);
                const std::string_view text = list.CellUtf8(r - 1, c);
                op.SetCurrent(202);
                AppendPaddedCell(line, text, widths.at(static_cast<std::size_t>(c)));
            }
            if (progressBar) {
                op.SetCurrent(212);
                YieldToEventLoop();
                op.SetCurrent(214);
                progressBar->SetValue(static_cast<double>(r + m / 2000) / m * 100);
                if (r % 1000 == 0) {
                    op.SetCurrent(218);
                    progressBar->SetCaption(fileCaption + QStringLiteral(" (") +
                                            QString::number(r) + QLatin1Char(')'));
                }
                op.SetCurrent(220);
                YieldToEventLoop();
            }
            op.SetCurrent(222);
            WriteLine(*file, line);
        }
    });

    if (going && progressBar) {
        op.Step(228, [&] { progressBar->SetValue(100); });
        op.Step(230, [&] { progressBar->SetCaption(QStringLiteral("Done.")); });
    }
    if (going) {
        op.Step(232, [&] {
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
    // 234, 236: an unfinished temporary file is removed with its object; the target stays.
    file.reset();

    if (progressBar) {
        op.Step(240, [&] { progressBar->SetValue(0); });
        op.Step(242, [&] { progressBar->SetCaption(QStringLiteral("Progress Bar")); });
    }
}

void SaveResultsAsTextFile(const FeatureContext& context, const ListModel& results,
                           const ReportFileFactory& makeFile) {
    FileDialogs& fileDialogs = context.fileDialogs;
    WindowSurface& window = context.window;
    ProgressIndicator* progressBar = &window.Progress();
    ErrorReporter& reporter = context.reporter;
    GuardedOperation op(reporter, kClickLocation);
    // 100, 102: the dialog starts with no name, titled "Save", the text-file filter selected.
    QString path;
    op.Step(104, [&] { path = fileDialogs.SaveFile(kSaveTitle, kSaveFilter); });
    if (path.isEmpty()) // 106: cancelled
        return;
    BusyPointerHold busy(window);
    op.Step(108, [&] { busy.Take(); });
    op.Step(110, [&] { WriteTextReport(results, path, progressBar, reporter, makeFile); });
    op.Step(112, [&] { busy.Release(); });
}

} // namespace fennaway
