#include "extract/ExtractionRun.h"

#include "exif/ExifReader.h"
#include "extract/ReadAhead.h"
#include "locale/DecimalSeparator.h"
#include "platform/Dialogs.h"
#include "platform/ImageFileAccess.h"
#include "platform/IniChangeNotifier.h"
#include "platform/Yield.h"
#include "rows/ResultRows.h"
#include "shared/ErrorLocations.h"
#include "shared/PathNames.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"
#include "ui/ProgressIndicator.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fennaway {
namespace {

// Reading every listed file into the results. A file's name row and its tag rows have steps of
// their own.
enum class RunStep {
    ShowBusy = 106,
    CountFiles = 108,
    YieldBeforeFile = 110,
    TakePath = 112,
    ShowProgress = 114,
    ShowFileName = 116,
    ReadFile = 118,
    AddFileRow = 120, // both cells in one call
    ReadExif = 124,
    ListTags = 126,
    AddTagRow = 140,
    ResetProgress = 148,
    ShowIdle = 150,
    ResetCaption = 152,
    ReportDone = 154,
    ReportNoFiles = 156,
};

enum class ClearResultsStep {
    Clear = 100,
};

// A failed read shows in the error box, as every failed step does.
void ThrowIfFailed(std::optional<exif::ExifError> failure) {
    if (failure)
        throw std::move(*failure);
}

} // namespace

ExtractionRun::ExtractionRun(const FeatureContext& context, ListModel& files, ListModel& results)
    : files_(files), results_(results), window_(context.window),
      progress_(context.window.Progress()), dialogs_(context.dialogs), reporter_(context.reporter),
      appTitle_(context.appTitle), programFolder_(context.programFolder),
      fileAccess_(context.fileAccess) {}

ExtractionRun::~ExtractionRun() = default;

void ExtractionRun::Start() {
    GuardedOperation<RunStep> op(reporter_, kStartRunLocation);
    if (runInProgress_)
        return;
    runInProgress_ = true;

    if (files_.Size() == 0) {
        op.Step(RunStep::ReportNoFiles, [&] {
            dialogs_.Message(QStringLiteral("No files added."), appTitle_, MessageButtons::Ok,
                             MessageIcon::None);
        });
        runInProgress_ = false;
        return;
    }
    BusyPointerHold busy(window_);
    op.Step(RunStep::ShowBusy, [&] { busy.Take(); });

    std::unique_ptr<exif::ExifReader> reader; // one per run, made on the first file
    QString path;
    std::string name; // the path as the file system and the rows take it
    int n = 0;
    op.Step(RunStep::CountFiles, [&] { n = files_.Size(); });

    // Worker threads read the next files' bytes; everything else happens here, in order.
    if (!readAhead_)
        // As many readers as files read ahead: on a share each read waits a round trip, and
        // the share answers many at once.
        readAhead_ = std::make_unique<ReadAhead>(
            fileAccess_, [] { WakeEventLoop(); }, kReadAheadFiles);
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
            if (asked - 1 >= files_.Size())
                break;
            ahead.emplace_back(asked, QFile::encodeName(files_.Text(asked - 1)).toStdString());
        }
        readAhead_->Ahead(ahead);
    };

    for (int i = 1; i <= n; ++i) {
        op.Step(RunStep::YieldBeforeFile, [] { YieldToEventLoop(); });
        if (window_.Closed())
            return;
        op.Step(RunStep::TakePath, [&] {
            path = files_.Text(i - 1);
            name = QFile::encodeName(path).toStdString();
        });
        op.Step(RunStep::ShowProgress, [&] {
            const int m = files_.Size();
            if (m == 0)
                throw std::runtime_error("Division by zero");
            progress_.SetValue(static_cast<int>(static_cast<double>(i) / m * 100));
        });
        op.Step(RunStep::ShowFileName, [&] {
            progress_.SetCaption(QStringLiteral("Processing: ") +
                                 QString::fromStdString(FileNameFromPath(name)));
        });
        op.Step(RunStep::ReadFile, [&] {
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
            op.Step(fileRow ? RunStep::AddFileRow : RunStep::AddTagRow,
                    [&] { results_.AppendRowUtf8(tag, value); });
            fileRow = false;
        };
        addRow(kFileRowTag, name);
        op.Step(RunStep::ReadExif, [&] {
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
        op.Step(RunStep::ListTags, [&] {
            if (!reader)
                throw std::runtime_error("Object variable not set");
            (void)reader->Message(); // fails before the first read
            outcomeReady = true;
        });
        if (outcomeReady)
            ForEachOutcomeRow(*reader, addRow);
    }
    reader.reset();
    op.Step(RunStep::ShowIdle, [&] { busy.Release(); });
    op.Step(RunStep::ResetProgress, [&] { progress_.SetValue(0); });
    op.Step(RunStep::ResetCaption, [&] { progress_.SetCaption(QStringLiteral("Progress Bar")); });
    op.Step(RunStep::ReportDone, [&] {
        dialogs_.Message(QStringLiteral("Done."), appTitle_, MessageButtons::Ok, MessageIcon::None);
    });
    runInProgress_ = false;
}

void ExtractionRun::ClearResults() {
    GuardedOperation<ClearResultsStep> op(reporter_, kClearResultsLocation);
    op.Step(ClearResultsStep::Clear, [&] { results_.Clear(); });
}

} // namespace fennaway
