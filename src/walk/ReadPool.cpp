#include "walk/ReadPool.h"

namespace fennaway {

ReadPool::ReadPool(std::size_t maxThreads) : maxThreads_(maxThreads == 0 ? 1 : maxThreads) {}

ReadPool::~ReadPool() {
    Stop();
    for (std::thread& thread : threads_)
        thread.join();
}

ReadPool::Ticket ReadPool::Post(std::function<void()> work) {
    auto job = std::make_shared<Job>();
    job->work_ = std::move(work);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        if (threads_.size() < std::min(kFirstThreads, maxThreads_))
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
        // Reads that keep the caller waiting are slow ones (a share's round trips): one more
        // thread each time, so locally, where they are not, few threads start.
        if (!queue_.empty() && threads_.size() < maxThreads_ && now >= nextThread_) {
            StartThread();
            nextThread_ = now + kThreadEvery;
        }
        if (threads_.empty()) {
            RunQueuedHere(lock); // no thread could start
            continue;
        }
        finished_.wait_until(lock, std::min(until, now + kThreadEvery));
    }
    return true;
}

void ReadPool::RunQueuedHere(std::unique_lock<std::mutex>& lock) {
    while (!queue_.empty()) {
        const Ticket job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            job->work_();
        } catch (...) {
        }
        job->work_ = nullptr;
        lock.lock();
        job->done_.store(true, std::memory_order_release);
    }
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
        if (queue_.empty())
            return;
        const Ticket job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            job->work_();
        } catch (...) {
            // The work keeps its own failures for the thread that applies the rules.
        }
        job->work_ = nullptr;
        lock.lock();
        job->done_.store(true, std::memory_order_release);
        finished_.notify_all();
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
