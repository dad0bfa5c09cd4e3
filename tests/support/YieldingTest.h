#pragma once

// A test of handlers that yield to the event loop: here every yield runs the loop, not once a
// frame, so a scripted dialog, a timer or a queued event runs where it would at its earliest
// and no test depends on the clock.

#include "platform/Yield.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

namespace fennaway::testing {

class YieldingTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQApplication();
        SetYieldEveryCall(true);
    }
    void TearDown() override { SetYieldEveryCall(false); }
};

} // namespace fennaway::testing
