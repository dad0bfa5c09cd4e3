#pragma once

// The folder walk's listings with a gate: the listing of a chosen folder waits until the test
// lets it go. Every listing is noted with the thread that made it, so a test can tell which
// folders were listed, in what order, and where.

#include "platform/posix/SubFolders.h"
#include "support/Gate.h"

#include <QString>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace fennaway::testing {

class HeldListing {
public:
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
    void Hold(const QString& folder) { gate_.Hold(Name(folder)); }
    void Release(const QString& folder) { gate_.Release(Name(folder)); }
    void ReleaseAll() { gate_.ReleaseAll(); }

    // The listing of `folder` has started and waits at the gate.
    bool Waiting(const QString& folder) { return gate_.Waiting(Name(folder)); }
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
    bool GaveUp() { return gate_.GaveUp(); }

    static std::string Name(const QString& folder) { return folder.toStdString() + '/'; }

private:
    void Listing(const std::string& folder) {
        {
            std::lock_guard lock(mutex_);
            listed_.push_back(folder);
            listers_.insert(::gettid());
        }
        gate_.Pass(folder);
    }

    Gate gate_{std::chrono::seconds(30)};
    std::mutex mutex_;
    std::vector<std::string> listed_;
    std::set<pid_t> listers_;
};

} // namespace fennaway::testing
