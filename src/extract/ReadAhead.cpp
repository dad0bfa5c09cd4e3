#include "extract/ReadAhead.h"

#include "platform/ImageFileAccess.h"

#include <algorithm>

namespace fennaway {

ReadAhead::ReadAhead(ImageFileAccess& access, std::function<void()> wake, int threads)
    : access_(access), wake_(std::move(wake)), threadCount_(std::max(threads, 1)) {}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    work_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

bool ReadAhead::Queue(int index, const std::string& path) {
    auto& slot = byIndex_[index];
    if (slot)
        return false;
    slot = std::make_shared<Read>();
    slot->path = path;
    queue_.push_back(slot);
    StartReaders();
    return true;
}

void ReadAhead::Ahead(const std::vector<std::pair<int, std::string>>& reads) {
    std::size_t queued = 0;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [index, path] : reads)
            queued += Queue(index, path) ? 1 : 0;
    }
    // A reader that wakes takes file after file until the queue is empty, so on fast storage
    // one wake-up serves many files; waking one reader per file cost a switch per file.
    if (queued >= static_cast<std::size_t>(threadCount_))
        work_.notify_all();
    else
        for (std::size_t i = 0; i < queued; ++i)
            work_.notify_one();
}

std::shared_ptr<const ReadAhead::Read> ReadAhead::Turn(int index, const std::string& path) {
    std::shared_ptr<Read> read;
    {
        std::lock_guard lock(mutex_);
        const auto found = byIndex_.find(index);
        if (found != byIndex_.end())
            read = std::move(found->second);
        // This position and those behind it are never asked for again.
        byIndex_.erase(byIndex_.begin(), byIndex_.upper_bound(index));
        if (read && read->path == path)
            return read;
        if (read) // made for a path the row no longer holds
            queue_.erase(std::remove(queue_.begin(), queue_.end(), read), queue_.end());
        read = std::make_shared<Read>();
        read->path = path;
        queue_.push_front(read);
        StartReaders();
    }
    work_.notify_one();
    return read;
}

void ReadAhead::StartReaders() {
    // Readers not yet woken count as idle, so one batch starts no more than it has reads.
    while (queue_.size() > idle_ && threads_.size() < static_cast<std::size_t>(threadCount_)) {
        threads_.emplace_back([this] { Work(); });
        ++idle_;
    }
}

std::size_t ReadAhead::Readers() {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

bool ReadAhead::Finished(const Read& read, std::chrono::nanoseconds upTo) {
    std::unique_lock lock(mutex_);
    if (!read.done) {
        const_cast<Read&>(read).waited = true;
        if (upTo > std::chrono::nanoseconds::zero())
            done_.wait_for(lock, upTo, [&] { return read.done; });
    }
    return read.done;
}

void ReadAhead::Forget() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    byIndex_.clear();
}

void ReadAhead::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_)
            return;
        const std::shared_ptr<Read> read = std::move(queue_.front());
        queue_.pop_front();
        --idle_;
        lock.unlock();
        try {
            access_.ReadWindow(read->path, read->window);
        } catch (...) {
            read->window.result = exif::StartRead::Unreadable;
            read->window.size = 0;
        }
        lock.lock();
        read->done = true;
        ++idle_; // before anyone hears of it, so the next read finds this reader free
        if (read->waited) {
            lock.unlock();
            done_.notify_all();
            wake_();
            lock.lock();
        }
    }
}

} // namespace fennaway
