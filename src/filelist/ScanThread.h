#pragma once

#include "filelist/AddFolderStep.h"
#include "ui/RowBlock.h"
#include "walk/ScanHost.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace fennaway {

// A folder scan (the walk, then the listing of every folder it found) on a thread of its own,
// so that the window's thread only waits for it. What must happen on the window's thread, a
// failure's box, is handed over, and the scan waits until it is done, as it waited for the box
// when it ran on the window's thread.
class ScanThread {
public:
    // A failed step of the listing; handed to the window's thread.
    using StepFailed = std::function<void(AddFolderStep step, std::exception_ptr failure)>;

    // Starts listing the files of `folder` that match `pattern`. `window` is asked on the
    // window's thread to report the walk's failures; `stepFailed` (when set) gets the failures
    // of the scan's numbered steps there, otherwise they are dropped. `wake` is called on the
    // scan's thread when the window's thread has something to look at.
    ScanThread(std::string folder, std::string pattern, ScanHost& window, StepFailed stepFailed,
               std::function<void()> wake);
    // Stops the scan and waits for its thread.
    ~ScanThread();
    ScanThread(const ScanThread&) = delete;
    ScanThread& operator=(const ScanThread&) = delete;

    // The window's thread. True once the scan has ended or hands something over.
    bool HasNews();
    // Runs what the scan handed over, if anything, and lets the scan go on.
    void RunHandedOver();
    bool Ended();
    // The scan ends at its next check; what it would hand over is dropped.
    void Stop();
    // The paths found, in the scan's order, once it has ended.
    RowBlock TakeFiles();

private:
    class Host;
    void Scan(const std::string& folder, const std::string& pattern);
    // The scan's thread: runs `task` on the window's thread and waits until it has run, or
    // until the scan is stopped.
    void OnWindowThread(const std::function<void()>& task);

    ScanHost& window_;
    StepFailed stepFailed_;
    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable handedBack_;
    const std::function<void()>* handedOver_ = nullptr;
    bool stop_ = false;
    bool ended_ = false;
    RowBlock files_;     // packed here, so the window's thread takes them without a copy
    std::thread thread_; // last: starts once the rest is ready
};

// The files a scan of `folder` lists for `pattern`, in the scan's order, found on a thread of
// its own while this thread waits in the event loop; failures are shown here as ScanThread
// says. Nothing when `window` stops (the window closed) before the scan ends; the scan's
// thread has ended by the time this returns.
std::optional<RowBlock> ScanWhileWaiting(const std::string& folder, const std::string& pattern,
                                         ScanHost& window,
                                         const ScanThread::StepFailed& stepFailed);

} // namespace fennaway
