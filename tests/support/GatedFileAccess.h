#pragma once

// The run's file access with a gate: reads of chosen paths wait until the test lets them go.
// Every read is noted, so a test can tell which paths were read and how often.

#include "platform/ImageFileAccess.h"
#include "support/Gate.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace fennaway::testing {

class GatedFileAccess final : public ImageFileAccess {
public:
    ~GatedFileAccess() override { ReleaseAll(); }

    void ReadWindow(const std::string& path, exif::FileWindow& window) override {
        {
            std::lock_guard lock(mutex_);
            requested_.push_back(path);
        }
        gate_.Pass(path);
        exif::ReadFileWindow(path, window);
        std::lock_guard lock(mutex_);
        finished_.push_back(path);
    }

    void Hold(const QString& path) { gate_.Hold(Name(path)); }
    void Release(const QString& path) { gate_.Release(Name(path)); }
    void ReleaseAll() { gate_.ReleaseAll(); }

    // A read of `path` has started and waits at the gate.
    bool Waiting(const QString& path) { return gate_.Waiting(Name(path)); }
    // How many reads of `path` have been asked for, and how many have ended.
    int Requests(const QString& path) { return Count(requested_, path); }
    int Finished(const QString& path) { return Count(finished_, path); }
    // Paths in the order their reads ended.
    std::vector<std::string> FinishOrder() {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    bool GaveUp() { return gate_.GaveUp(); }

    static std::string Name(const QString& path) { return QFile::encodeName(path).toStdString(); }

private:
    int Count(const std::vector<std::string>& list, const QString& path) {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(list.begin(), list.end(), Name(path)));
    }

    Gate gate_{std::chrono::seconds(60)};
    std::mutex mutex_;
    std::vector<std::string> requested_;
    std::vector<std::string> finished_;
};

} // namespace fennaway::testing
