#include "shared/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace fennaway {
namespace {

// The strict reading: which sequences are characters, and the code points they carry.
TEST(Utf8, OnlyWellFormedSequencesAreCharacters) {
    struct Case {
        std::string_view bytes;
        std::size_t length; // 0: no character
        char32_t code;
    } const cases[] = {
        {"a", 1, U'a'},
        {"\x7F", 1, 0x7F},
        {"\xC2\x80", 2, 0x80},
        {"\xDF\xBF", 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 0x800},
        {"\xED\x9F\xBF", 3, 0xD7FF},
        {"\xEF\xBF\xBD", 3, 0xFFFD},
        {"\xF0\x90\x80\x80", 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\x80", 0, 0},             // a continuation byte alone
        {"\xC0\x80", 0, 0},         // overlong forms
        {"\xC1\xBF", 0, 0},         //
        {"\xE0\x9F\xBF", 0, 0},     //
        {"\xF0\x8F\xBF\xBF", 0, 0}, //
        {"\xED\xA0\x80", 0, 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // above U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0}, //
        {"\xFF", 0, 0},             //
        {"\xE2\x82", 0, 0},         // cut short
        {"\xE2\x28\xA1", 0, 0},     // a continuation missing
    };
    for (const Case& c : cases) {
        const std::string shown = testing::PrintToString(std::string(c.bytes));
        char32_t code = 0xDEAD;
        EXPECT_EQ(DecodeUtf8Character(c.bytes, code), c.length) << shown;
        EXPECT_EQ(code, c.length != 0 ? c.code : 0xDEAD) << shown;
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.length) << shown;
        const bool valid = c.length == c.bytes.size();
        EXPECT_EQ(IsValidUtf8(c.bytes), valid) << shown;
        // After a run of ASCII that the check passes a word at a time, and before more.
        EXPECT_EQ(IsValidUtf8(std::string(13, 'x') + std::string(c.bytes) + "tail"), valid)
            << shown;
    }
}

// Counting takes text as UTF-8 already: one character for each byte that continues nothing.
TEST(Utf8, CountingAndCutting) {
    struct Case {
        std::string_view text;
        std::size_t codePoints;
        std::size_t utf16Units;
        std::string_view firstTwo;
        std::size_t afterFirst;
    } const cases[] = {
        {"", 0, 0, "", 0},
        {"abc", 3, 3, "ab", 1},
        {"\xC3\xA9x", 2, 2, "\xC3\xA9x", 2},
        {"\xE2\x82\xAC\xC3\xA9!", 3, 3, "\xE2\x82\xAC\xC3\xA9", 3},
        {"\xF0\x9F\x98\x80"
         "a\xF0\x9F\x98\x80",
         3, 5,
         "\xF0\x9F\x98\x80"
         "a",
         4},
    };
    for (const Case& c : cases) {
        const std::string shown = testing::PrintToString(std::string(c.text));
        EXPECT_EQ(CodePointCount(c.text), c.codePoints) << shown;
        EXPECT_EQ(Utf16Length(c.text), c.utf16Units) << shown;
        EXPECT_EQ(FirstCharacters(c.text, 2), c.firstTwo) << shown;
        EXPECT_EQ(FirstCharacters(c.text, c.codePoints), c.text) << shown;
        EXPECT_EQ(AfterNextChar(c.text, 0), c.afterFirst) << shown;
        EXPECT_EQ(AfterNextChar(c.text, c.text.size()), c.text.size()) << shown;
    }
}

} // namespace
} // namespace fennaway
