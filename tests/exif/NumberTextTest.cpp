// The number-to-text rules on their own, where the edge cases are easier to reach.
#include "exif/NumberText.h"
#include "exif/TextDecoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace fennaway::exif;

TEST(NumberText, FixedPatterns) {
    struct C {
        double value;
        int decimals;
        const char* text;
    };
    const std::vector<C> cases = {
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {-0.4, 0, "0"},
        {-0.5, 0, "-1"},
        {0.05, 1, "0.1"},
        {0.15, 1, "0.2"},
        {0.25, 1, "0.3"},
        {1.005, 2, "1.01"},
        {9.95, 1, "10.0"},
        {99.96, 1, "100.0"},
        {-0.04, 1, "0.0"},
        {-0.0, 1, "0.0"},
        {0.0005, 3, "0.001"},
        {0.0004999, 3, "0.000"},
        {123456.789, 1, "123456.8"},
        {1e20, 0, "100000000000000000000"},
        {1.0 / 3.0, 3, "0.333"},
        {2.0 / 3.0, 3, "0.667"},
        {1e-300, 3, "0.000"},
        {0.049999999999999996, 1, "0.1"}, // 15 significant digits: 0.0500000000000000
    };
    for (const C& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(FormatFixed(2.25, 1, ','), "2,3");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 1), "");
    EXPECT_EQ(FormatFixed(std::nan(""), 0), "");
}

// Quotients of small numbers round as their exact decimal value does, halves away from zero.
TEST(NumberText, FixedPatternsOfQuotients) {
    for (int decimals = 0; decimals <= 3; ++decimals) {
        std::int64_t scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        for (std::int64_t d = 1; d <= 64; ++d) {
            for (std::int64_t n = -1500; n <= 1500; n += 7) {
                const std::int64_t un = n < 0 ? -n : n;
                const std::int64_t units = (2 * un * scale + d) / (2 * d);
                std::string digits = std::to_string(units);
                if (decimals > 0) {
                    if (digits.size() <= static_cast<std::size_t>(decimals))
                        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(),
                                      '0');
                    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
                }
                const std::string expected = (n < 0 && units != 0 ? "-" : "") + digits;
                ASSERT_EQ(FormatFixed(static_cast<double>(n) / static_cast<double>(d), decimals),
                          expected)
                    << n << "/" << d;
            }
        }
    }
}

TEST(NumberText, LeadingNumber) {
    EXPECT_EQ(LeadingNumber("  26 (stored)"), 26);
    EXPECT_EQ(LeadingNumber("12.5x"), 12.5);
    EXPECT_EQ(LeadingNumber("-3"), -3);
    EXPECT_EQ(LeadingNumber("x26"), 0);
    EXPECT_EQ(LeadingNumber(""), 0);
    EXPECT_EQ(LeadingNumber("."), 0);
    EXPECT_EQ(LeadingNumber("1e3"), 1000);
    EXPECT_EQ(LeadingNumber("1e"), 1);
    EXPECT_EQ(LeadingNumber("1e999"), 0);
}

TEST(NumberText, RoundToInt32HalvesToEven) {
    EXPECT_EQ(RoundToInt32(2.5), 2);
    EXPECT_EQ(RoundToInt32(3.5), 4);
    EXPECT_EQ(RoundToInt32(-2.5), -2);
    EXPECT_EQ(RoundToInt32(2147483647.4), 2147483647);
    EXPECT_EQ(RoundToInt32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(RoundToInt32(2147483647.5), std::nullopt);
    EXPECT_EQ(RoundToInt32(std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(TextDecoding, Utf8OrWindows1252) {
    const auto decode = [](std::string_view s) {
        return DecodeText({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
    };
    EXPECT_EQ(decode("plain"), "plain");
    EXPECT_EQ(decode("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(decode("\xE9"), "\xC3\xA9");
    EXPECT_EQ(decode("\xC3"), "\xC3\x83");                             // truncated sequence
    EXPECT_EQ(decode("\xC0\x80"), "\xC3\x80\xE2\x82\xAC");             // overlong form
    EXPECT_EQ(decode("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xE2\x82\xAC"); // surrogate
    EXPECT_EQ(decode("\xF4\x90\x80\x80"), "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC");
    EXPECT_EQ(decode("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(decode(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

// Each byte 0x80..0x9F alone, against the Windows-1252 code page; its five undefined bytes
// stay the code points of the same number.
TEST(TextDecoding, Windows1252HighBytes) {
    // clang-format off
    const char* const expected[32] = {
        "€", "\xC2\x81", "‚", "ƒ", "„", "…", "†", "‡",                  // 0x80
        "ˆ", "‰", "Š", "‹", "Œ", "\xC2\x8D", "Ž", "\xC2\x8F",           // 0x88
        "\xC2\x90", "‘", "’", "“", "”", "•", "–", "—",                  // 0x90
        "˜", "™", "š", "›", "œ", "\xC2\x9D", "ž", "Ÿ"};                 // 0x98
    // clang-format on
    for (int b = 0x80; b <= 0x9F; ++b) {
        const std::uint8_t byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(DecodeText({&byte, 1}), expected[b - 0x80]) << "byte " << std::hex << b;
    }
}

// The block-at-a-time copies against plain byte loops, over every length and start up to a
// few blocks and the kinds of bytes that send a block down each of its paths: none kept,
// all kept, some kept, and the switch to Windows-1252.
TEST(TextDecoding, BlockCopiesMatchByteLoops) {
    std::mt19937 random(7);
    const auto byteOf = [&](int kind) -> std::uint8_t {
        const unsigned r = random() % 100;
        switch (kind) {
        case 0: // binary
            return static_cast<std::uint8_t>(random());
        case 1: // text with NULs
            return r < 15 ? 0 : static_cast<std::uint8_t>(' ' + r % 90);
        case 2: // text with now and then a byte above 127
            return r < 3 ? static_cast<std::uint8_t>(0x80 + random() % 128)
                         : static_cast<std::uint8_t>(' ' + r % 90);
        default: // runs of NULs and of text
            return (random() % 64 < 32) ? 0 : 'x';
        }
    };
    for (int kind = 0; kind < 4; ++kind) {
        for (std::size_t length = 0; length <= 70; ++length) {
            for (std::size_t start = 0; start < 16; start += 5) {
                std::vector<std::uint8_t> buffer(start + length);
                for (auto& b : buffer)
                    b = byteOf(kind);
                // A UTF-8 sequence in the middle of some of them, so that the text stays UTF-8.
                if (kind == 1 && length >= 20) {
                    buffer[start + length / 2] = 0xC3;
                    buffer[start + length / 2 + 1] = 0xA9;
                }
                const std::span<const std::uint8_t> bytes =
                    std::span<const std::uint8_t>(buffer).subspan(start);
                SCOPED_TRACE("kind " + std::to_string(kind) + ", length " + std::to_string(length) +
                             ", start " + std::to_string(start));

                std::string printable;
                for (const std::uint8_t b : bytes)
                    if (b >= 32 && b <= 127)
                        printable.push_back(static_cast<char>(b));
                EXPECT_EQ(PrintableOnly(bytes), printable);

                std::string text = DecodeText(bytes);
                std::erase(text, '\0');
                TextBuffer out;
                out.Append("head", 4);
                AppendDecodedTextWithoutNuls(out, bytes);
                EXPECT_EQ(out.String(), "head" + text);
            }
        }
    }
}

} // namespace
