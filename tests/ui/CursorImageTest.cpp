/*
 * Checks which index is picked from a list of cursor image widths for a device pixel ratio,
 * whatever order the widths come in.
 */
#include "ui/CursorImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace fennaway::testing {
namespace {

TEST(CursorImageTest, TheImageThatFitsTheDevicePixelRatioIsChosen) {
    struct Case {
        std::vector<int> widths;
        double ratio;
        std::size_t chosen;
    };
    // At 1.25 the 64 image is picked over 32, and at 3.0, with nothing wider, 64 is picked still.
    const Case cases[] = {
        {{32, 64}, 1.0, 0}, {{32, 64}, 1.25, 1},    {{32, 64}, 2.0, 1},
        {{32, 64}, 3.0, 1}, {{64, 32}, 1.0, 1},     {{64, 32}, 2.0, 0},
        {{32}, 2.0, 0},     {{32, 48, 64}, 1.5, 1}, {{64, 48, 32}, 1.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.widths) + " at " + std::to_string(c.ratio));
        EXPECT_EQ(ChooseCursorImage(c.widths, c.ratio), c.chosen);
    }
}

} // namespace
} // namespace fennaway::testing
