#include "shared/CaseFold.h"
#include "shared/Wildcard.h"

#include <gtest/gtest.h>

namespace fennaway {
namespace {

// The two folds differ on purpose: exif.ini names reach Windows-1252's capitals, file names
// stop at Latin-1.
TEST(CaseFold, ProfileNamesFoldWindows1252FileNamesOnlyLatin1) {
    struct Case {
        const char* capital;
        const char* small;
        bool profile;
        bool fileName;
    } const cases[] = {
        {"A", "a", true, true},
        {"\xC3\x89", "\xC3\xA9", true, true},   // É
        {"\xC3\x9E", "\xC3\xBE", true, true},   // Þ
        {"\xC3\x97", "\xC3\xB7", false, false}, // × is no letter
        {"\xC5\xA0", "\xC5\xA1", true, false},  // Š
        {"\xC5\x92", "\xC5\x93", true, false},  // Œ
        {"\xC5\xBD", "\xC5\xBE", true, false},  // Ž
        {"\xC5\xB8", "\xC3\xBF", true, false},  // Ÿ
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldProfileName(c.capital) == c.small, c.profile) << c.capital;
        EXPECT_EQ(FoldProfileName(c.small), c.small) << c.small;
        EXPECT_EQ(WildcardMatch(c.small, c.capital), c.fileName) << c.capital;
    }
}

} // namespace
} // namespace fennaway
