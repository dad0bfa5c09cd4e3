#pragma once

// How long input waits while the window is busy: another thread posts a key press to the
// target every 2 ms and an event filter notes when each is handled. The gaps between two
// handled presses are what a user typing would feel.

#include "support/Basics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace fennaway::bench {

class InputGaps final : public QObject {
public:
    static constexpr std::chrono::milliseconds kPostEvery{2};

    explicit InputGaps(QObject& target) : target_(target) { target_.installEventFilter(this); }
    ~InputGaps() override {
        Stop();
        target_.removeEventFilter(this);
    }
    InputGaps(const InputGaps&) = delete;
    InputGaps& operator=(const InputGaps&) = delete;

    // Forgets earlier presses, then records and posts until Stop().
    void Start() {
        StopPosting();
        times_.clear();
        posted_ = 0;
        recording_ = true;
        stop_ = false;
        // Looked up here: the first call may register the device, which is not for another thread.
        const QInputDevice* keyboard = QInputDevice::primaryKeyboard();
        poster_ = std::thread([this, keyboard] { Post(keyboard); });
    }

    // Ends the posting only; presses already posted are still recorded when handled.
    void StopPosting() {
        stop_ = true;
        if (poster_.joinable())
            poster_.join();
    }

    // Ends the posting and the recording, and drops presses not handled yet.
    void Stop() {
        StopPosting();
        recording_ = false;
        QCoreApplication::removePostedEvents(&target_, QEvent::KeyPress);
    }

    const std::vector<Clock::time_point>& Times() const { return times_; }
    int Posted() const { return posted_.load(); }
    int Handled() const { return static_cast<int>(times_.size()); }

    // Milliseconds between consecutive handled presses, in the order they happened.
    std::vector<double> GapsMs() const {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < times_.size(); ++i)
            gaps.push_back(Ms(times_[i] - times_[i - 1]));
        return gaps;
    }
    double LongestMs() const {
        const std::vector<double> gaps = GapsMs();
        return gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end());
    }
    // The nearest-rank 99th percentile; 0 with fewer than two presses handled.
    double P99Ms() const {
        std::vector<double> gaps = GapsMs();
        if (gaps.empty())
            return 0.0;
        std::sort(gaps.begin(), gaps.end());
        const auto rank =
            static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(gaps.size())));
        return gaps[std::max<std::size_t>(rank, 1) - 1];
    }

    static double Ms(Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (recording_ && event->type() == QEvent::KeyPress)
            times_.push_back(Clock::now());
        return false;
    }

private:
    // Events are made on the posting thread. A key event is plain data once given its device;
    // a mouse event's constructor updates the pointing device's shared state, so none is used.
    void Post(const QInputDevice* keyboard) {
        auto next = Clock::now();
        while (!stop_.load()) {
            QCoreApplication::postEvent(&target_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift,
                                                                Qt::ShiftModifier, 0, 0, 0,
                                                                QString(), false, 1, keyboard));
            ++posted_;
            next = std::max(next + kPostEvery, Clock::now());
            std::this_thread::sleep_until(next);
        }
    }

    QObject& target_;
    bool recording_ = false;
    std::vector<Clock::time_point> times_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> posted_ = 0;
    std::thread poster_;
};

// The same probe on `target` while nothing runs, for `seconds`: what the machine's load alone
// makes input wait, the reference for a busy window's gaps measured in the same run.
inline double IdleLongestGapMs(QObject& target, double seconds) {
    InputGaps probe(target);
    probe.Start();
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < static_cast<qint64>(seconds * 1000) + 1)
        loop.processEvents(QEventLoop::WaitForMoreEvents, 5);
    probe.Stop();
    return probe.LongestMs();
}

} // namespace fennaway::bench
