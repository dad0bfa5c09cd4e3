#pragma once

// The folder walk's listings with a gate: the listing of a chosen folder waits until the test
// lets it go. Every listing is noted with the thread that made it, so a test can tell which
// folders were listed, in what order, and where.

#include "platform/posix/SubFolders.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace fennaway::testing {

class HeldListing {
public:
    // A held listing gives up after this long and is noted, so a window that blocks on a
    // listing fails the test instead of hanging it.
    static constexpr std::chrono::seconds kGiveUp{30};

    HeldListing() {
        SetSubFolderListingHook([this](const std::string& folder) {
            Listing(folder);
            return ListingFailure::None;
        });
    }
    ~HeldListing() {
        ReleaseAll();
        SetSubFolderListingHook({});
    }
    HeldListing(const HeldListing&) = delete;
    HeldListing& operator=(const HeldListing&) = delete;

    // `folder` as the user picked it, without the trailing separator the walk adds.
    void Hold(const QString& folder) {
        std::lock_guard lock(mutex_);
        held_.insert(Name(folder));
    }
    void Release(const QString& folder) {
        {
            std::lock_guard lock(mutex_);
            held_.erase(Name(folder));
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

    // The listing of `folder` has started and waits at the gate.
    bool Waiting(const QString& folder) {
        std::lock_guard lock(mutex_);
        return waiting_.count(Name(folder)) != 0;
    }
    // Folders in the order their listings started, each with its trailing separator.
    std::vector<std::string> Listed() {
        std::lock_guard lock(mutex_);
        return listed_;
    }
    // The kernel's ids of the threads that listed.
    std::set<pid_t> Listers() {
        std::lock_guard lock(mutex_);
        return listers_;
    }
    bool GaveUp() {
        std::lock_guard lock(mutex_);
        return gaveUp_;
    }

    static std::string Name(const QString& folder) { return folder.toStdString() + '/'; }

private:
    void Listing(const std::string& folder) {
        std::unique_lock lock(mutex_);
        listed_.push_back(folder);
        listers_.insert(::gettid());
        if (held_.count(folder) == 0)
            return;
        waiting_.insert(folder);
        if (!released_.wait_for(lock, kGiveUp, [&] { return held_.count(folder) == 0; }))
            gaveUp_ = true;
        waiting_.erase(folder);
    }

    std::mutex mutex_;
    std::condition_variable released_;
    std::set<std::string> held_;
    std::set<std::string> waiting_;
    std::vector<std::string> listed_;
    std::set<pid_t> listers_;
    bool gaveUp_ = false;
};

} // namespace fennaway::testing
