#pragma once

// The run's file access with a gate: reads of chosen paths wait until the test lets them go.
// Every read is noted, so a test can tell which paths were read and how often.

#include "platform/ImageFileAccess.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fennaway::testing {

class GatedFileAccess final : public ImageFileAccess {
public:
    // A held read gives up after this long and is noted, so a window that blocks on a read
    // fails the test instead of hanging it.
    static constexpr std::chrono::seconds kGiveUp{60};

    ~GatedFileAccess() override { ReleaseAll(); }

    void ReadWindow(const std::string& path, exif::FileWindow& window) override {
        {
            std::unique_lock lock(mutex_);
            requested_.push_back(path);
            if (held_.count(path) != 0) {
                waiting_.insert(path);
                if (!released_.wait_for(lock, kGiveUp, [&] { return held_.count(path) == 0; }))
                    gaveUp_ = true;
                waiting_.erase(path);
            }
        }
        exif::ReadFileWindow(path, window);
        std::lock_guard lock(mutex_);
        finished_.push_back(path);
    }

    void Hold(const QString& path) {
        std::lock_guard lock(mutex_);
        held_.insert(Name(path));
    }
    void Release(const QString& path) {
        {
            std::lock_guard lock(mutex_);
            held_.erase(Name(path));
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

    // A read of `path` has started and waits at the gate.
    bool Waiting(const QString& path) {
        std::lock_guard lock(mutex_);
        return waiting_.count(Name(path)) != 0;
    }
    // How many reads of `path` have been asked for, and how many have ended.
    int Requests(const QString& path) { return Count(requested_, path); }
    int Finished(const QString& path) { return Count(finished_, path); }
    // Paths in the order their reads ended.
    std::vector<std::string> FinishOrder() {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    bool GaveUp() {
        std::lock_guard lock(mutex_);
        return gaveUp_;
    }

    static std::string Name(const QString& path) { return QFile::encodeName(path).toStdString(); }

private:
    int Count(const std::vector<std::string>& list, const QString& path) {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(list.begin(), list.end(), Name(path)));
    }

    std::mutex mutex_;
    std::condition_variable released_;
    std::set<std::string> held_;
    std::set<std::string> waiting_;
    std::vector<std::string> requested_;
    std::vector<std::string> finished_;
    bool gaveUp_ = false;
};

} // namespace fennaway::testing
