#pragma once

#include <functional>

namespace fennaway {

// Lets the event loop run, at most once a frame (about 10 ms) so long loops stay fast
// while input is handled and the window repaints.
void YieldToEventLoop();

// Runs the event loop until `done` says so, asleep in it while nothing happens: input is
// handled and the window repaints meanwhile. Another thread ends the sleep with
// WakeEventLoop() once `done` may have changed.
void WaitInEventLoop(const std::function<bool()>& done);

// Any thread: makes WaitInEventLoop look at its condition again.
void WakeEventLoop();

// Tests: make every call run the event loop.
void SetYieldEveryCall(bool everyCall);

} // namespace fennaway
