/*
 * Checks the byte scrambler against worked sums. ScrambleText adds key bytes to the text bytes in
 * turn, restarting the key after its last byte, and wraps sums above 255 by subtracting 255.
 * Results therefore lie in 1..255, and UnscrambleText reverses them. A zero byte cannot make the
 * round trip, an empty key throws std::invalid_argument, and the optional callback runs once per
 * byte.
 */
#include "shared/Scramble.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace fennaway {
namespace {

// Casts each code to char, so values above 127 can be written as plain numbers.
std::string Bytes(std::initializer_list<int> codes) {
    std::string out;
    for (int c : codes) {
        out.push_back(static_cast<char>(c));
    }
    return out;
}

TEST(Scramble, AddsKeyBytesInTurnAndWrapsBy255) {
    // 'm' = 109, 'a' = 97, 'r' = 114.
    struct Case {
        std::string plain;
        std::string scrambled;
    } const cases[] = {
        {"", ""},
        {Bytes({1}), Bytes({110})},
        {Bytes({146}), Bytes({255})}, // sum 255 stays 255
        {Bytes({147}), Bytes({1})},   // sum 256 becomes 1
        {Bytes({255}), Bytes({109})}, // sum 364 becomes 109
        {Bytes({1, 1, 1}), Bytes({110, 98, 115})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrambleText(c.plain, "marigold"), c.scrambled);
        EXPECT_EQ(UnscrambleText(c.scrambled, "marigold"), c.plain);
    }
}

TEST(Scramble, KeyRestartsAfterItsLastByte) {
    // With key "ab", the sums are 1+97=98 and 1+98=99, then the key restarts at 'a' to give 98
    // again.
    EXPECT_EQ(ScrambleText(Bytes({1, 1, 1}), "ab"), Bytes({98, 99, 98}));
}

TEST(Scramble, RoundTripsEveryNonZeroByte) {
    std::string all;
    for (int c = 1; c <= 255; ++c) {
        all.push_back(static_cast<char>(c));
    }
    all += "/home/user/Samples/b\xC3\xA9.jpg|/x";
    const std::string scrambled = ScrambleText(all, "marigold");
    ASSERT_EQ(scrambled.size(), all.size());
    // Wrapping by 255 keeps every sum in 1..255, so no zero byte appears.
    EXPECT_EQ(scrambled.find('\0'), std::string::npos);
    EXPECT_EQ(UnscrambleText(scrambled, "marigold"), all);
}

TEST(Scramble, ZeroByteComesBackAs255) {
    EXPECT_EQ(UnscrambleText(ScrambleText(Bytes({0}), "k"), "k"), Bytes({255}));
}

TEST(Scramble, CallsBackOncePerByte) {
    int calls = 0;
    ScrambleText("abcd", "marigold", [&] { ++calls; });
    UnscrambleText("abc", "marigold", [&] { ++calls; });
    // The four bytes scrambled plus the three unscrambled give 7 calls.
    EXPECT_EQ(calls, 7);
}

TEST(Scramble, EmptyKeyIsRefused) {
    EXPECT_THROW(ScrambleText("a", ""), std::invalid_argument);
    EXPECT_THROW(UnscrambleText("a", ""), std::invalid_argument);
}

} // namespace
} // namespace fennaway
