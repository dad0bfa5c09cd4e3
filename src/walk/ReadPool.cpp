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
    std::unique_lock lock(mutex_);
    queue_.push_back(job);
    if (idle_ < queue_.size() && threads_.size() < maxThreads_) {
        try {
            threads_.emplace_back([this] { Serve(); });
        } catch (...) {
            // No further thread: those there take the work in turn.
            if (threads_.empty()) {
                queue_.pop_back();
                lock.unlock();
                job->work_();
                job->done_.store(true, std::memory_order_release);
                return job;
            }
        }
    }
    lock.unlock();
    queued_.notify_one();
    return job;
}

bool ReadPool::WaitFor(const Ticket& job, std::chrono::milliseconds patience) {
    if (job->Done())
        return true;
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, patience, [&] { return job->Done(); });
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
        ++idle_;
        queued_.wait(lock, [&] { return !queue_.empty() || Stopping(); });
        --idle_;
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
