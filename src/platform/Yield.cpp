#include "platform/Yield.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fennaway {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::milliseconds(10);
constexpr auto kWaitSlice = std::chrono::milliseconds(1);

bool everyCall = false;
Clock::time_point lastRun{};

} // namespace

void YieldToEventLoop() {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    const auto now = Clock::now();
    if (!everyCall && now - lastRun < kFrame) {
        return;
    }
    QCoreApplication::processEvents();
    // Measured after the run, so a slow repaint does not make the next call run at once.
    lastRun = Clock::now();
}

void WaitInEventLoop(const std::function<bool(std::chrono::nanoseconds)>& wait) {
    for (;;) {
        // Asleep in `wait` until the loop is due, but never long: a wait that goes on is
        // spent mostly in the loop, where input is handled at once.
        const auto due = std::clamp(lastRun + kFrame - Clock::now(), Clock::duration::zero(),
                                    Clock::duration(kWaitSlice));
        if (wait(everyCall ? Clock::duration::zero() : due))
            return;
        if (QCoreApplication::instance() == nullptr)
            continue;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        lastRun = Clock::now();
    }
}

void WakeEventLoop() {
    auto* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    if (QAbstractEventDispatcher* dispatcher = app->thread()->eventDispatcher())
        dispatcher->wakeUp();
}

void SetYieldEveryCall(bool every) {
    everyCall = every;
}

} // namespace fennaway
