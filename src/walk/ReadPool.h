#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fennaway {

// Threads that run a scan's reads (listings, attribute checks) while one thread applies the
// scan's rules in order. On a network share every request is a round trip and the server
// answers dozens at once, so many reads wait at the same time; locally they cost little more
// than one thread's. Work starts in the order it was posted. One thread starts with the first
// work; while reads are fast the caller also runs them itself as it waits for them; once
// reads are slow, more threads start, one more each millisecond the caller waits, and the
// caller only waits.
class ReadPool {
public:
    static constexpr std::size_t kMaxThreads = 64;
    static constexpr std::chrono::milliseconds kThreadEvery{1};
    // A read this long waited for its storage (a cached local read takes microseconds); reads
    // count as slow while this many of the last eight were.
    static constexpr std::chrono::milliseconds kSlowRead{2};
    static constexpr int kSlowOfRecent = 2;

    class Job {
    public:
        bool Done() const { return done_.load(std::memory_order_acquire); }

    private:
        friend class ReadPool;
        std::function<void()> work_;
        std::atomic<bool> done_{false};
    };
    using Ticket = std::shared_ptr<Job>;

    explicit ReadPool(std::size_t maxThreads = kMaxThreads);
    // Drops the work that has not started and waits for the rest.
    ~ReadPool();
    ReadPool(const ReadPool&) = delete;
    ReadPool& operator=(const ReadPool&) = delete;

    Ticket Post(std::function<void()> work);
    // Waits until the job is done, at most `patience`; true when it is.
    bool WaitFor(const Ticket& job, std::chrono::milliseconds patience);
    // Work that has not started is dropped, and work posted afterwards is never run; work that
    // runs may ask Stopping() to end early.
    void Stop();
    bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }
    // Whether reads wait for their storage (a share's round trips), by the same rule that
    // starts more threads.
    bool ReadsAreSlow();

private:
    void Serve();
    // With the mutex held.
    void StartThread();
    // Runs the first job waiting, with the mutex held on entry and on return.
    void RunFirst(std::unique_lock<std::mutex>& lock);

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<Ticket> queue_;
    std::chrono::steady_clock::time_point nextThread_{};
    std::uint8_t recentSlow_ = 0; // one bit a read, the last one lowest
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

// Waits for `job`, asking `stopped` now and then; false once it says to stop.
bool AwaitRead(ReadPool& pool, const ReadPool::Ticket& job, const std::function<bool()>& stopped);

} // namespace fennaway
