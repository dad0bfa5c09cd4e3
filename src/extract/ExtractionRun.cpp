#include "extract/ExtractionRun.h"

#include "exif/clsEXIF.h"
#include "extract/ReadAhead.h"
#include "locale/DecimalSeparator.h"
#include "platform/Dialogs.h"
#include "platform/ImageFileAccess.h"
#include "platform/IniChangeNotifier.h"
#include "platform/Yield.h"
#include "rows/ResultRows.h"
#include "shared/PathNames.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"
#include "ui/ProgressIndicator.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fennaway {
namespace {

const QString kRunLocation = QStringLiteral("in Fennaway2021/08/31.Form1.PushButton2_Click ");
const QString kClearLocation = QStringLiteral("in Fennaway2021/08/31.Form1.PushButton5_Click ");

} // namespace

ExtractionRun::ExtractionRun(const FeatureContext& context, ListModel& files, ListModel& results)
    : files_(files), results_(results), window_(context.window),
      progress_(context.window.Progress()), dialogs_(context.dialogs), reporter_(context.reporter),
      appTitle_(context.appTitle), programFolder_(context.programFolder),
      fileAccess_(context.fileAccess) {}

ExtractionRun::~ExtractionRun() = default;

void ExtractionRun::Start() {
    GuardedOperation op(reporter_, kRunLocation);
    if (runInProgress_)
        return;
    runInProgress_ = true;

    if (files_.Size() == 0) {
        op.Step(156, [&] {
            dialogs_.Message(QStringLiteral("No files added."), appTitle_, MessageButtons::Ok,
                             MessageIcon::None);
        });
        runInProgress_ = false;
        return;
    }
    BusyPointerHold busy(window_);
    op.Step(106, [&] { busy.Take(); });

    std::unique_ptr<exif::clsEXIF> reader; // one per run, made on the first file
    QString path;
    int n = 0;
    op.Step(108, [&] { n = files_.Size(); });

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
            if (asked - 1 >= files_.Size())
                break;
            ahead.emplace_back(asked, QFile::encodeName(files_.Text(asked - 1)).toStdString());
        }
        readAhead_->Ahead(ahead);
    };

    for (int i = 1; i <= n; ++i) {
        op.Step(110, [] { YieldToEventLoop(); });
        if (window_.Closed())
            return;
        op.Step(112, [&] { path = files_.Text(i - 1); });
        op.Step(114, [&] {
            const int m = files_.Size();
            if (m == 0)
                throw std::runtime_error("Division by zero");
            progress_.SetValue(static_cast<int>(static_cast<double>(i) / m * 100));
        });
        op.Step(116, [&] {
            progress_.SetCaption(QStringLiteral("Processing: ") +
                                 QString::fromStdString(FileNameFromPath(path.toStdString())));
        });
        op.Step(118, [&] {
            YieldToEventLoop();
            read.reset();
            read = readAhead_->Turn(i, QFile::encodeName(path).toStdString());
            askAhead(i);
            // Not in the read itself: the window stays responsive while the file is read.
            WaitInEventLoop([&](std::chrono::nanoseconds upTo) {
                return window_.Closed() || readAhead_->Finished(*read, upTo);
            });
        });
        if (window_.Closed())
            return;
        const std::string name = QFile::encodeName(path).toStdString();
        const auto readListing = [&] {
            std::string info;
            op.Step(124, [&] {
                if (!reader) {
                    reader = std::make_unique<exif::clsEXIF>(programFolder_.toStdString());
                    ReaderLocale(NumberReaders::People).SetUp(*reader);
                    if (!iniWatch_)
                        iniWatch_ = std::make_unique<IniChangeNotifier>(reader->IniPath());
                    reader->SetIniChanges(&iniWatch_->Changes());
                }
                if (read && read->path == name && readAhead_->Finished(*read))
                    reader->ImageFile(name, read->window);
                else // the read-ahead failed: read here
                    reader->ImageFile(name);
            });
            op.Step(126, [&] {
                if (!reader)
                    throw std::runtime_error("Object variable not set");
                info = reader->ListInfo();
            });
            return info;
        };
        bool fileRow = true;
        ForEachResultRowAsRead(
            path.toStdString(), readListing, [&](std::string_view tag, std::string_view value) {
                op.Step(fileRow ? 120 : 140, [&] { results_.AppendRowUtf8(tag); });
                op.Step(fileRow ? 122 : 142,
                        [&] { results_.SetSubItemUtf8(results_.Size() - 1, 1, value); });
                fileRow = false;
            });
    }
    reader.reset();
    op.Step(150, [&] { busy.Release(); });
    op.Step(148, [&] { progress_.SetValue(0); });
    op.Step(152, [&] { progress_.SetCaption(QStringLiteral("Progress Bar")); });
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
