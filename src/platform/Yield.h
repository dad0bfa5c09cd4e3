#pragma once

#include <chrono>
#include <functional>

namespace fennaway {

// Lets the event loop run, at most once a frame (about 10 ms) so long loops stay fast
// while input is handled and the window repaints.
void YieldToEventLoop();

// Waits until `wait` says done. `wait(upTo)` may block for at most `upTo` and says whether
// it is done; between its calls the event loop runs once a frame (every time in tests), asleep
// while nothing happens, so input is handled and the window repaints as during a busy loop.
// Another thread ends the event loop's sleep with WakeEventLoop().
void WaitInEventLoop(const std::function<bool(std::chrono::nanoseconds upTo)>& wait);

// Any thread: makes WaitInEventLoop look at its condition again.
void WakeEventLoop();

// Tests: make every call run the event loop.
void SetYieldEveryCall(bool everyCall);

} // namespace fennaway
