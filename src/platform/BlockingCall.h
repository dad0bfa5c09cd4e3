#pragma once

#include "platform/Yield.h"

#include <chrono>
#include <future>
#include <utility>

namespace fennaway {

// Runs `work` on a thread of its own and lets the event loop run until it is done, for a
// blocking call that the window must not freeze for (a file's sync to disk, which lasts as
// long as the disk needs to write all of it). The caller touches nothing `work` uses until
// it returns; its result or exception is handed back.
template <typename Work> auto RunWhileYielding(Work&& work) {
    auto done = std::async(std::launch::async, std::forward<Work>(work));
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        YieldToEventLoop();
    return done.get();
}

} // namespace fennaway
