#include "filelist/ScanThread.h"

#include "platform/Yield.h"
#include "walk/ScannedFiles.h"

#include <chrono>

namespace fennaway {

// The scan's side: the event loop is the window thread's to run, the window's state is read
// there, and failures are shown there.
class ScanThread::Host final : public ScanHost {
public:
    explicit Host(ScanThread& scan) : scan_(scan) {}
    void Yield() override {}
    bool Stopped() const override {
        std::lock_guard lock(scan_.mutex_);
        return scan_.stop_;
    }
    bool StopRequested() const override { return Stopped(); }
    void ReportFailure(const std::string& location, int step,
                       const std::string& description) override {
        scan_.OnWindowThread([&] { scan_.window_.ReportFailure(location, step, description); });
    }

private:
    ScanThread& scan_;
};

ScanThread::ScanThread(std::string folder, std::string pattern, ScanHost& window,
                       StepFailed stepFailed, std::function<void()> wake)
    : window_(window), stepFailed_(std::move(stepFailed)), wake_(std::move(wake)),
      thread_([this, folder = std::move(folder), pattern = std::move(pattern)] {
          Scan(folder, pattern);
      }) {}

ScanThread::~ScanThread() {
    Stop();
    thread_.join();
}

void ScanThread::Scan(const std::string& folder, const std::string& pattern) {
    RowBlock files;
    try {
        Host host(*this);
        const auto run = [&](AddFolderStep number, const std::function<void()>& body) {
            try {
                body();
            } catch (...) {
                if (!stepFailed_)
                    return;
                const std::exception_ptr failure = std::current_exception();
                OnWindowThread([&] { stepFailed_(number, failure); });
            }
        };
        const StepRunner step = run;
        FolderList folders;
        run(AddFolderStep::StartScan, [&] { folders = {{folder + '/', {}}}; });
        run(AddFolderStep::ScanFolders, [&] { AppendSubFolders(folders, host, pattern); });
        if (!host.Stopped())
            ForEachScannedFile(folders, pattern, step, host,
                               [&](const std::string& path) { files.Add(path); });
    } catch (...) {
        // Out of memory or offsets outside every step: the scan ends with what it found.
    }
    {
        std::lock_guard lock(mutex_);
        files_ = std::move(files);
        ended_ = true;
    }
    wake_();
}

void ScanThread::OnWindowThread(const std::function<void()>& task) {
    std::unique_lock lock(mutex_);
    if (stop_)
        return;
    handedOver_ = &task;
    lock.unlock();
    wake_();
    lock.lock();
    handedBack_.wait(lock, [&] { return handedOver_ == nullptr || stop_; });
    handedOver_ = nullptr;
}

bool ScanThread::HasNews() {
    std::lock_guard lock(mutex_);
    return ended_ || handedOver_ != nullptr;
}

void ScanThread::RunHandedOver() {
    const std::function<void()>* task = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (stop_)
            return;
        task = handedOver_;
    }
    if (task == nullptr)
        return;
    try {
        (*task)();
    } catch (...) {
        // A box that fails to show loses that report only; the scan goes on.
    }
    {
        std::lock_guard lock(mutex_);
        handedOver_ = nullptr;
    }
    handedBack_.notify_all();
}

bool ScanThread::Ended() {
    std::lock_guard lock(mutex_);
    return ended_;
}

void ScanThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    handedBack_.notify_all();
}

RowBlock ScanThread::TakeFiles() {
    std::lock_guard lock(mutex_);
    return std::move(files_);
}

std::optional<RowBlock> ScanWhileWaiting(const std::string& folder, const std::string& pattern,
                                         ScanHost& window,
                                         const ScanThread::StepFailed& stepFailed) {
    ScanThread scan(folder, pattern, window, stepFailed, [] { WakeEventLoop(); });
    // Input meets every scan at least once, however soon it ends, as when the window's thread
    // yielded for each folder it searched.
    YieldToEventLoop();
    // Asleep in the event loop until input comes or the scan wakes it: never in a call of the
    // scan's, so a folder that takes seconds to list holds up no input.
    const auto until = [](const std::function<bool()>& done) {
        WaitInEventLoop([&](std::chrono::nanoseconds) { return done(); });
    };
    for (;;) {
        until([&] { return window.Stopped() || scan.HasNews(); });
        if (window.Stopped()) {
            scan.Stop();
            // It ends at its next check; input is still handled until then.
            until([&] { return scan.Ended(); });
            return std::nullopt;
        }
        scan.RunHandedOver();
        if (scan.Ended())
            return scan.TakeFiles();
    }
}

} // namespace fennaway
