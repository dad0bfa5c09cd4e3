#include "walk/ReadPool.h"

#include <bit>

namespace fennaway {

ReadPool::ReadPool(std::size_t maxThreads) : maxThreads_(maxThreads == 0 ? 1 : maxThreads) {}

ReadPool::~ReadPool() {
    Stop();
    for (std::thread& thread : threads_)
        thread.join();
}

ReadPool::Ticket ReadPool::Post(std::function<void()> work) {
    auto job = std::make_shared<Job>();
    {
        std::lock_guard lock(mutex_);
        // Work posted by work after the stop is never run: not kept, so that what it holds
        // (often what holds its ticket) is let go.
        if (Stopping())
            return job;
        job->work_ = std::move(work);
        queue_.push_back(job);
        // One thread from the start, so that a read that never ends (a hung share) does not
        // hold up the reads behind it even before reads count as slow.
        if (threads_.empty())
            StartThread();
    }
    queued_.notify_one();
    return job;
}

void ReadPool::StartThread() {
    try {
        threads_.emplace_back([this] { Serve(); });
    } catch (...) {
        // No further thread: those there take the work in turn.
    }
}

bool ReadPool::WaitFor(const Ticket& job, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    std::unique_lock lock(mutex_);
    while (!job->Done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return false;
        if (!queue_.empty()) {
            // Fast reads (a local disk) cost less run here than handed to a thread; slow ones
            // (a share's round trips) start threads, one more each millisecond of waiting.
            const bool slow = std::popcount(recentSlow_) >= kSlowOfRecent;
            if (slow && threads_.size() < maxThreads_ && (threads_.empty() || now >= nextThread_)) {
                StartThread();
                nextThread_ = now + kThreadEvery;
            }
            if (!slow || threads_.empty()) {
                RunFirst(lock);
                continue;
            }
        }
        finished_.wait_until(lock, std::min(until, now + kThreadEvery));
    }
    return true;
}

void ReadPool::RunFirst(std::unique_lock<std::mutex>& lock) {
    const Ticket job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    const auto start = std::chrono::steady_clock::now();
    try {
        job->work_();
    } catch (...) {
        // The work keeps its own failures for the thread that applies the rules.
    }
    job->work_ = nullptr;
    const bool slow = std::chrono::steady_clock::now() - start >= kSlowRead;
    lock.lock();
    recentSlow_ = static_cast<std::uint8_t>(recentSlow_ << 1 | (slow ? 1 : 0));
    job->done_.store(true, std::memory_order_release);
    finished_.notify_all();
}

bool ReadPool::ReadsAreSlow() {
    std::lock_guard lock(mutex_);
    return std::popcount(recentSlow_) >= kSlowOfRecent;
}

void ReadPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_.store(true, std::memory_order_relaxed);
        // Work may hold what holds its ticket.
        for (const Ticket& job : queue_)
            job->work_ = nullptr;
        queue_.clear();
    }
    queued_.notify_all();
}

void ReadPool::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return !queue_.empty() || Stopping(); });
        // Work may post more work; once stopped, what it posts is dropped too.
        if (queue_.empty() || Stopping())
            return;
        RunFirst(lock);
    }
}

bool AwaitRead(ReadPool& pool, const ReadPool::Ticket& job, const std::function<bool()>& stopped) {
    // The stop is asked between waits: a read may take seconds on a slow share.
    while (!pool.WaitFor(job, std::chrono::milliseconds(20))) {
        if (stopped())
            return false;
    }
    return true;
}

} // namespace fennaway
