#include "shared/Wildcard.h"

#include <gtest/gtest.h>

#include <vector>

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
        {"\xC3\xA9.jpg", "?.jpg", true},         // one character, two bytes
        {"\xC3\x89.JPG", "\xC3\xA9.jpg", true},  // Latin-1 letters ignore case too
        {"\xC3\x97.jpg", "\xC3\xB7.jpg", false}, // "×" is no capital: it is not "÷"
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
        {"a.jpg", "*.jpg.*", false}, // the dotless leniency is for names without a dot only
        {"a.jpg", "*.txt", false},
        {"a.txt", "", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.match)
            << "name \"" << c.name << "\" pattern \"" << c.pattern << "\"";
    }
}

TEST(NameOrderLess, LetterCaseIgnoredThenExactBytes) {
    // Letters beyond ASCII fold too, and sort by their code after it.
    const std::vector<const char*> ordered = {
        "_x", "A",     "a", "a.jpg",        "B.JPG",        "b.jpg",
        "c",  "e.jpg", "z", "\xC3\x89.jpg", "\xC3\xA9.jpg",
    };
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        for (std::size_t j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(NameOrderLess(ordered[i], ordered[j]), i < j)
                << ordered[i] << " before " << ordered[j];
    }
}

// What a user types at the extension prompt (or after --ext), and the names it matches.
TEST(ExtensionPattern, EveryWayOfTypingAnExtensionMatchesTheSameNames) {
    struct Case {
        const char* typed;
        const char* pattern;
        const char* name;
        bool match;
    } const cases[] = {
        {"jpg", "*.jpg", "a.JPG", true},
        {"jpg", "*.jpg", "x.notjpg", false},
        {".jpg", "*.jpg", "a.jpg", true},
        {"*.jpg", "*.jpg", "a.jpg", true},
        {"*.jpg", "*.jpg", "a.jpg.txt", false},
        {"*", "*.*", "README", true},
        {"*.*", "*.*", "README", true},
        {"*.*", "*.*", "a.b.c", true},
        {".*", "*.*", "a.png", true},
        {"tar.gz", "*.tar.gz", "a.TAR.gz", true},
        {"tar.gz", "*.tar.gz", "a.gz", false},
        // One leading "*." or "." only: what follows is the extension as typed.
        {"..jpg", "*..jpg", "a.jpg", false},
        {"*.*.jpg", "*.*.jpg", "a.b.jpg", true},
        {"j?g", "*.j?g", "a.jpg", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionPattern(c.typed), c.pattern) << c.typed;
        EXPECT_EQ(WildcardMatch(c.name, ExtensionPattern(c.typed)), c.match)
            << "typed \"" << c.typed << "\" name \"" << c.name << "\"";
    }
}

} // namespace
} // namespace fennaway
