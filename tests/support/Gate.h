#pragma once

// Holds a worker thread still at a named point until the test lets it go: the shared part of
// the gated file reads and the gated folder listings.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

namespace fennaway::testing {

class Gate {
public:
    // A held pass gives up after `giveUp` and is noted, so a window that blocks on the worker
    // fails the test instead of hanging it.
    explicit Gate(std::chrono::seconds giveUp) : giveUp_(giveUp) {}

    // Worker side: returns at once unless `name` is held, else when it is released.
    void Pass(const std::string& name) {
        std::unique_lock lock(mutex_);
        if (held_.count(name) == 0)
            return;
        waiting_.insert(name);
        if (!released_.wait_for(lock, giveUp_, [&] { return held_.count(name) == 0; }))
            gaveUp_ = true;
        waiting_.erase(name);
    }

    void Hold(const std::string& name) {
        std::lock_guard lock(mutex_);
        held_.insert(name);
    }
    void Release(const std::string& name) {
        {
            std::lock_guard lock(mutex_);
            held_.erase(name);
        }
        released_.notify_all();
    }
    void ReleaseAll() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }

    // A pass of `name` has started and waits at the gate.
    bool Waiting(const std::string& name) {
        std::lock_guard lock(mutex_);
        return waiting_.count(name) != 0;
    }
    bool GaveUp() {
        std::lock_guard lock(mutex_);
        return gaveUp_;
    }

private:
    const std::chrono::seconds giveUp_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::set<std::string> held_;
    std::set<std::string> waiting_;
    bool gaveUp_ = false;
};

} // namespace fennaway::testing
