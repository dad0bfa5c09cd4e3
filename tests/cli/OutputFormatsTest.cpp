// The cell escapes of the rows and of JSON, which copy runs of plain bytes whole, against
// the same rules applied a byte at a time.
#include "cli/OutputFormats.h"
#include "rows/ResultRows.h"
#include "shared/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using fennaway::cli::AppendEscapedCell;
using fennaway::cli::AppendJsonString;

std::string EscapedByByte(const std::string& cell) {
    std::string out;
    for (const char c : cell) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string JsonByByte(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t n = fennaway::Utf8SequenceLength(
                {reinterpret_cast<const std::uint8_t*>(text.data()) + i, text.size() - i});
            out += n == 0 ? std::string("\xEF\xBF\xBD") : text.substr(i, n);
            i += n == 0 ? 1 : n;
            continue;
        }
        ++i;
        if (c == '"' || c == '\\')
            out += std::string("\\") + static_cast<char>(c);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F)
            out += std::string("\\u00") + kHex[c >> 4] + kHex[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

// Texts of every length up to a few dozen bytes, mixing plain runs with the bytes each
// escape acts on, at their starts and ends and side by side.
TEST(CellEscapes, MatchTheRulesByteByByte) {
    const std::string pieces[] = {"a",    "Canon EOS", "\\",   "\t",       "\r",           "\n",
                                  "\"",   "\x01",      "\x7F", "\xC3\xA9", "\xE2\x82\xAC", "\xC3",
                                  "\xFF", " "};
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k)
            text += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(testing::PrintToString(text));
        std::string escaped = "before";
        AppendEscapedCell(escaped, text);
        EXPECT_EQ(escaped, "before" + EscapedByByte(text));
        std::string json = "x";
        AppendJsonString(json, text);
        EXPECT_EQ(json, "x" + JsonByByte(text));
    }
}

// A terminal gets C0 controls and DEL as \xHH and the C1 controls as \u00HH; the printable
// Latin-1 signs next to them stay as they are.
TEST(TerminalEscapes, ControlsOnlyAndNoMore) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1B[2J", "\\x1b[2J"},
        {"a\x7F\x01", "a\\x7f\\x01"},
        {"\t\r\n", "\t\r\n"},
        {"\xC2\x80|\xC2\x9F", "\\u0080|\\u009f"},
        {"\xC2\xA0|\xC2\xB0|\xC2\xA9|\xC2\xBF", "\xC2\xA0|\xC2\xB0|\xC2\xA9|\xC2\xBF"},
        {"\xC3\xA9\xC2", "\xC3\xA9\xC2"},
    };
    for (const auto& [text, shown] : cases) {
        std::string out = "x";
        fennaway::cli::AppendForTerminal(out, text);
        EXPECT_EQ(out, "x" + shown) << testing::PrintToString(text);
    }
}

// The rows of a file are written into room reserved for all of them at once: any entries,
// however their line breaks, colons and escaped bytes fall, or any message, give the rows
// that the row rule gives one by one.
TEST(RowsOutput, EveryRowOfAnyOutcome) {
    const std::string pieces[] = {"Make: Canon", "\r\n",      ":",        " ",
                                  ": ",          "Tag #5: x", "\\",       "\t",
                                  "\r",          "\n",        "\xC3\xA9", "abcdefghijklmnopq"};
    const auto format = fennaway::cli::MakeOutputFormat(fennaway::cli::OutputMode::Rows);
    std::mt19937 random(5);
    const auto text = [&] {
        std::string t;
        for (int k = static_cast<int>(random() % 8); k > 0; --k)
            t += pieces[random() % std::size(pieces)];
        return t;
    };
    fennaway::cli::FileResult result;
    for (int round = 0; round < 3000; ++round) {
        result.entries.Clear();
        result.message = random() % 8 == 0 ? text() : std::string();
        for (int k = static_cast<int>(random() % 4); k > 0; --k)
            result.entries.Add(random() % 4 == 0 ? "Tag #7:" : "Make:", text());
        result.path = pieces[random() % std::size(pieces)];
        std::string want = "before";
        fennaway::ForEachResultRow(result.path, result,
                                   [&](std::string_view tag, std::string_view value) {
                                       want += EscapedByByte(std::string(tag)) + "\t" +
                                               EscapedByByte(std::string(value)) + "\n";
                                   });
        std::string out = "before";
        format->File(result, out);
        EXPECT_EQ(out, want);
    }
}

} // namespace
