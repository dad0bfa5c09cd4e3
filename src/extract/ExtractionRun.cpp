#include "extract/ExtractionRun.h"

#include "exif/ExifReader.h"
#include "extract/ReadAhead.h"
#include "locale/DecimalSeparator.h"
#include "platform/Dialogs.h"
#include "platform/ImageFileAccess.h"
#include "platform/IniChangeNotifier.h"
#include "platform/Yield.h"
#include "rows/ResultRows.h"
#include "shared/PathNames.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fennaway {
namespace {

const QString kRunLocation = QStringLiteral("in Fennaway2021/08/31.Form1.PushButton2_Click ");
const QString kClearLocation = QStringLiteral("in Fennaway2021/08/31.Form1.PushButton5_Click ");

// A failed read shows in the error box, as every failed step does.
void ThrowIfFailed(std::optional<exif::ExifError> failure) {
    if (failure)
        throw std::move(*failure);
}

} // namespace

ExtractionRun::ExtractionRun(ListModel& files, ListModel& results, WindowSurface& window,
                             Dialogs& dialogs, ErrorReporter& reporter, QString appTitle,
                             QString programFolder, ImageFileAccess& fileAccess)
    : files_(files), results_(results), window_(window), dialogs_(dialogs), reporter_(reporter),
      appTitle_(std::move(appTitle)), programFolder_(std::move(programFolder)),
      fileAccess_(fileAccess) {}

ExtractionRun::~ExtractionRun() = default;

void ExtractionRun::Start() {
    GuardedOperation op(reporter_, kRunLocation);
    if (runInProgress_)
        return;
    runInProgress_ = true;

    if (files_.RowCount() == 0) {
        op.Step(156, [&] {
            dialogs_.Message(QStringLiteral("No files added."), appTitle_, MessageButtons::Ok,
                             MessageIcon::None);
        });
        runInProgress_ = false;
        return;
    }
    BusyPointerHold busy(window_);
    op.Step(106, [&] { busy.Take(); });

    std::unique_ptr<exif::ExifReader> reader; // one per run, made on the first file
    QString path;
    std::string name; // the path as the file system and the rows take it
    int n = 0;
    op.Step(108, [&] { n = files_.RowCount(); });

    // Worker threads read the next files' bytes; everything else happens here, in order.
    if (!readAhead_)
        readAhead_ = std::make_unique<ReadAhead>(fileAccess_, [] { WakeEventLoop(); });
    struct Forget {
        ReadAhead& ahead;
        ~Forget() { ahead.Forget(); }
    } forget{*readAhead_};
    std::shared_ptr<const ReadAhead::Read> read;
    int asked = 1; // positions up to this one have been asked for
    std::vector<std::pair<int, std::string>> ahead;
    const auto askAhead = [&](int i) {
        // In batches of half the window: the readers wake once for many files.
        if (asked - i > kReadAheadFiles / 2)
            return;
        ahead.clear();
        for (const int last = std::min(n, i + kReadAheadFiles); asked < last;) {
            ++asked;
            if (asked - 1 >= files_.RowCount())
                break;
            ahead.emplace_back(asked, QFile::encodeName(files_.Text(asked - 1)).toStdString());
        }
        readAhead_->Ahead(ahead);
    };

    for (int i = 1; i <= n; ++i) {
        op.Step(110, [] { YieldToEventLoop(); });
        if (window_.Closed())
            return;
        op.Step(112, [&] {
            path = files_.Text(i - 1);
            name = QFile::encodeName(path).toStdString();
        });
        op.Step(114, [&] {
            const int m = files_.RowCount();
            if (m == 0)
                throw std::runtime_error("Division by zero");
            window_.SetProgressValue(static_cast<int>(static_cast<double>(i) / m * 100));
        });
        op.Step(116, [&] {
            window_.SetProgressText(QStringLiteral("Processing: ") +
                                    QString::fromStdString(FileNameFromPath(name)));
        });
        op.Step(118, [&] {
            YieldToEventLoop();
            read.reset();
            read = readAhead_->Turn(i, name);
            askAhead(i);
            // Not in the read itself: the window stays responsive while the file is read.
            WaitInEventLoop([&](std::chrono::nanoseconds upTo) {
                return window_.Closed() || readAhead_->Finished(*read, upTo);
            });
        });
        if (window_.Closed())
            return;
        bool fileRow = true;
        const auto addRow = [&](std::string_view tag, std::string_view value) {
            op.Step(fileRow ? 120 : 140, [&] { results_.AppendRowUtf8(tag, value); });
            fileRow = false;
        };
        addRow(kFileRowTag, name);
        op.Step(124, [&] {
            if (!reader) {
                reader = std::make_unique<exif::ExifReader>(programFolder_.toStdString());
                ReaderLocale(NumberReaders::People).SetUp(*reader);
                if (!iniWatch_)
                    iniWatch_ = std::make_unique<IniChangeNotifier>(reader->IniPath());
                reader->SetIniChanges(&iniWatch_->Changes());
            }
            if (read && read->path == name && readAhead_->Finished(*read))
                ThrowIfFailed(reader->Read(read->window));
            else // the read-ahead failed: read here
                ThrowIfFailed(reader->Read(name));
        });
        bool outcomeReady = false;
        op.Step(126, [&] {
            if (!reader)
                throw std::runtime_error("Object variable not set");
            (void)reader->Message(); // fails before the first read
            outcomeReady = true;
        });
        if (outcomeReady)
            ForEachOutcomeRow(*reader, addRow);
    }
    reader.reset();
    op.Step(150, [&] { busy.Release(); });
    op.Step(148, [&] { window_.SetProgressValue(0); });
    op.Step(152, [&] { window_.SetProgressText(QStringLiteral("Progress Bar")); });
    op.Step(154, [&] {
        dialogs_.Message(QStringLiteral("Done."), appTitle_, MessageButtons::Ok, MessageIcon::None);
    });
    runInProgress_ = false;
}

void ExtractionRun::ClearResults() {
    GuardedOperation op(reporter_, kClearLocation);
    op.Step(100, [&] { results_.Clear(); });
}

} // namespace fennaway
