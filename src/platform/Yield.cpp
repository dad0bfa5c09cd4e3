#include "platform/Yield.h"

#include <QCoreApplication>

#include <chrono>

namespace fennaway {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::milliseconds(10);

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

void SetYieldEveryCall(bool every) {
    everyCall = every;
}

} // namespace fennaway
