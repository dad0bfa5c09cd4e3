#include "ui/ProgressIndicator.h"

#include "support/QtApp.h"

#include <gtest/gtest.h>

namespace fennaway {
namespace {

// The window's bar shows whole per cent: fractions are cut, and a value past 100 (the last rows
// of a long report run slightly ahead) still fills the bar instead of being ignored by it.
TEST(CaptionBarProgress, ShowsTheWholePercentOfAFraction) {
    testing::EnsureQApplication();
    CaptionProgressBar bar;
    CaptionBarProgress progress(bar);
    const struct {
        double percent;
        int shown;
    } cases[] = {{1, 1}, {0.08, 0}, {39.96, 39}, {40.04, 40}, {99.99, 99}, {100.04, 100}, {0, 0}};
    for (const auto& c : cases) {
        progress.SetValue(c.percent);
        EXPECT_EQ(bar.value(), c.shown) << c.percent;
    }
    progress.SetCaption(QStringLiteral("Writing file: r.txt (1000)"));
    EXPECT_EQ(bar.text(), "Writing file: r.txt (1000)");
}

} // namespace
} // namespace fennaway
