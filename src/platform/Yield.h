#pragma once

namespace fennaway {

// Lets the event loop run, at most once a frame (about 10 ms) so long loops stay fast
// while input is handled and the window repaints.
void YieldToEventLoop();

// Tests: make every call run the event loop.
void SetYieldEveryCall(bool everyCall);

} // namespace fennaway
