#include "shared/Wildcard.h"

#include <gtest/gtest.h>

namespace fennaway {
namespace {

TEST(WildcardMatch, Table) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } const cases[] = {
        {"a.jpg", "*.jpg", true},
        {"A.JPG", "*.jpg", true},
        {"a.jpg", "*.JPG", true},
        {"a.jpeg", "*.jpg", false},
        {"a.jpg.txt", "*.jpg", false},
        {"x.jpg.jpg", "*.jpg", true},
        {"jpg", "*.jpg", false},
        {".jpg", "*.jpg", true},
        {"a.jpg", "?.jpg", true},
        {"ab.jpg", "?.jpg", false},
        {"\xC3\xA9.jpg", "?.jpg", true},        // one character, two bytes
        {"\xC3\x89.JPG", "\xC3\xA9.jpg", true}, // Latin-1 letters ignore case too
        {"a.jpg", "*.*", true},
        {"README", "*.*", true},
        {".hidden", "*.*", true},
        {"", "*", true},
        {"a", "*", true},
        {"abc", "a*c", true},
        {"abbbc", "a*b*c", true},
        {"abcb", "a*b", true},
        {"abcd", "a*b", false},
        {"name", "name.*", true},
        {"name.txt", "name.*", true},
        {"names", "name.*", false},
        {"a.jpg", "*.txt", false},
        {"a.txt", "", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.match)
            << "name \"" << c.name << "\" pattern \"" << c.pattern << "\"";
    }
}

} // namespace
} // namespace fennaway
