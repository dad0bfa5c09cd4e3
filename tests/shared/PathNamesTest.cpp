/*
 * Checks the path helpers on literal strings. FixPathSlashes collapses each run of the chosen
 * separator to one and treats the other separator as ordinary text. At the start of a path, a
 * backslash run keeps two characters, as a network prefix does, while a slash run keeps one. The
 * backslash table is reused for slashes by translating it and then dropping one leading separator
 * from the expected text. FileNameFromPath and WithoutTrailingSeparators take the part after the
 * last separator and trim the end, but a lone root separator is kept.
 */
#include "shared/PathNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace fennaway {
namespace {

struct SlashCase {
    std::string path;
    std::string expected;
};

// Written with "\"; the same table runs with "/" where the leading run keeps one separator.
const SlashCase kBackslashCases[] = {
    {"", ""},
    {"C:\\Photos\\a.jpg", "C:\\Photos\\a.jpg"},
    {"C:\\\\a.jpg", "C:\\a.jpg"},
    {"C:\\Photos\\\\\\a.jpg", "C:\\Photos\\\\a.jpg"},
    {"C:\\Photos\\\\\\\\a.jpg", "C:\\Photos\\\\a.jpg"},
    {"\\server\\share", "\\\\server\\share"},
    {"\\\\server\\share\\\\a.jpg", "\\\\server\\share\\a.jpg"},
    {"\\\\\\\\\\server", "\\\\server"},
    {"\\", "\\\\"},
    {"\\\\\\", "\\\\"},
    {"a\\", "a\\"},
    {"a\\\\", "a\\"},
};

TEST(FixPathSlashes, BackslashKeepsANetworkPrefixOfTwo) {
    for (const auto& c : kBackslashCases) {
        EXPECT_EQ(FixPathSlashes(c.path, '\\'), c.expected) << "path: " << c.path;
    }
}

// Turns a backslash case into its slash form by replacing every backslash, so one table serves
// both separators.
std::string ToSlash(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

TEST(FixPathSlashes, SlashLeavesOneLeadingSeparator) {
    for (const auto& c : kBackslashCases) {
        std::string expected = ToSlash(c.expected);
        // Only the two-character network prefix differs: with slashes, one leading separator
        // remains. For example, "\server\share" is expected to become "\\server\share", which in
        // slash form is "//server/share" and is trimmed to "/server/share".
        if (expected.rfind("//", 0) == 0) {
            expected.erase(0, 1);
        }
        EXPECT_EQ(FixPathSlashes(ToSlash(c.path), '/'), expected) << "path: " << c.path;
    }
    // The root folder joined with a name, as the open dialog's result is built.
    EXPECT_EQ(FixPathSlashes("//a.jpg", '/'), "/a.jpg");
    EXPECT_EQ(FixPathSlashes("/home//x/a.jpg"), "/home/x/a.jpg");
}

TEST(FixPathSlashes, OtherSeparatorIsPlainText) {
    // With '/', the backslash pair is plain text and stays, and only the "//" collapses.
    EXPECT_EQ(FixPathSlashes("C:\\\\a//b", '/'), "C:\\\\a/b");
    EXPECT_EQ(FixPathSlashes("//a\\\\b", '\\'), "//a\\b");
}

TEST(FileNameFromPath, TakesThePartAfterTheLastSeparator) {
    EXPECT_EQ(FileNameFromPath("C:\\Photos\\a.jpg", '\\'), "a.jpg");
    EXPECT_EQ(FileNameFromPath("/photos/a.jpg", '/'), "a.jpg");
    EXPECT_EQ(FileNameFromPath("a.jpg", '/'), "a.jpg");
    // A path ending in the separator has an empty name.
    EXPECT_EQ(FileNameFromPath("/photos/", '/'), "");
}

TEST(WithoutTrailingSeparators, TheRootFolderKeepsOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},   {"a", "a"},   {"a/", "a"},       {"a///", "a"},
        {"/", "/"}, {"///", "/"}, {"/a/b/", "/a/b"}, {"/a//b", "/a//b"},
    };
    for (const auto& [path, trimmed] : cases)
        EXPECT_EQ(WithoutTrailingSeparators(path, '/'), trimmed) << path;
}

} // namespace
} // namespace fennaway
