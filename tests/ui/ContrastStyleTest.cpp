#include "ui/ContrastStyle.h"

#include <gtest/gtest.h>

namespace fennaway {
namespace {

TEST(ContrastRatio, MatchesWcagFigures) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor("#777777"), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor("#767676"), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor("#242424"), QColor("#1c1c1c")), 1.1, 0.05);
    EXPECT_NEAR(ContrastRatio(QColor("#c8c8c8"), Qt::white), 1.7, 0.05);
    EXPECT_DOUBLE_EQ(ContrastRatio(QColor("#3c3e42"), QColor("#3c3e42")), 1.0);
}

// The shade stands out by the ratio asked, and no more than a step beyond it where the
// palette's own colour allows, so a caption in that colour still reads on it.
TEST(StandingOut, ReachesTheRatioFromAnyPalette) {
    struct Case {
        const char* name;
        const char* background;
        const char* towards;
        bool towardsSuffices;
    };
    const Case cases[] = {
        {"dark list, light text", "#242424", "#ffffff", true},
        {"light list, dark text", "#ffffff", "#1a1a1a", true},
        {"dark list, text nearly as dark", "#242424", "#303030", false},
        {"light list, text nearly as light", "#fdfdfd", "#eeeeee", false},
        {"mid grey list", "#777777", "#808080", false},
        {"saturated list", "#2c6cd0", "#ffffff", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor background(c.background);
        const QColor shade = StandingOut(background, QColor(c.towards), 3.0);
        EXPECT_GE(ContrastRatio(shade, background), 3.0) << shade.name().toStdString();
        if (c.towardsSuffices) {
            EXPECT_LT(ContrastRatio(shade, background), 3.6) << shade.name().toStdString();
        }
    }
}

} // namespace
} // namespace fennaway
