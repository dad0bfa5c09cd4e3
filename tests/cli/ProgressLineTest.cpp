// The progress line: its words, when it is drawn and erased, and the command's use of it on a
// terminal (a pseudo-terminal here) and elsewhere.
#include "cli/ProgressLine.h"
#include "ExtractCliFixture.h"
#include "support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace {

using fennaway::cli::ProgressLine;
using namespace std::chrono_literals;

TEST(ProgressLine, Words) {
    struct Case {
        std::uint64_t done, known;
        bool listEnded;
        ProgressLine::Clock::duration elapsed;
        std::string text;
    } const cases[] = {
        {0, 0, false, 0s, "0 of 0+ photos"},
        {5, 20, true, 500ms, "5 of 20 photos"}, // no rate in the first second
        {1234, 5000, false, 30s, "1,234 of 5,000+ photos, 41 a second"},
        {1234, 5000, true, 30s, "1,234 of 5,000 photos, 41 a second, 2 min left"},
        {3, 10, true, 2s, "3 of 10 photos, 1.5 a second, 5 s left"},
        {1000, 1'001'000, true, 10s, "1,000 of 1,001,000 photos, 100 a second, 2 h 47 min left"},
        {10, 10, true, 5s, "10 of 10 photos, 2.0 a second"},
        {1, 1, true, 0s, "1 of 1 photo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressLine::Text(c.done, c.known, c.listEnded, c.elapsed), c.text);
}

// Drawn at the first photo, then at most every kRedrawEvery; stepping aside erases it and
// draws it back; the end erases it for good.
TEST(ProgressLine, DrawnInPlaceAndErased) {
    ProgressLine::Clock::time_point now{};
    std::vector<std::string> written;
    ProgressLine line([&](std::string_view bytes) { written.emplace_back(bytes); },
                      [&] { return now; });
    const auto take = [&] { return std::exchange(written, {}); };
    using Writes = std::vector<std::string>;

    line.Hide();
    line.Show();
    EXPECT_EQ(take(), Writes{}) << "nothing shown, nothing erased";
    line.PathKnown();
    line.PathKnown();
    line.FileDone();
    EXPECT_EQ(take(), Writes{"\r1 of 2+ photos\x1b[K"});
    now += ProgressLine::kRedrawEvery / 2;
    line.PathKnown();
    line.ListEnded();
    line.FileDone();
    EXPECT_EQ(take(), Writes{}) << "too soon";
    now += ProgressLine::kRedrawEvery / 2;
    line.FileDone();
    EXPECT_EQ(take(), Writes{"\r3 of 3 photos\x1b[K"});

    line.Hide();
    line.Show();
    EXPECT_EQ(take(), (Writes{"\r\x1b[K", "\r3 of 3 photos\x1b[K"}));
    line.Finish();
    now += 10s;
    line.FileDone();
    line.Show();
    EXPECT_EQ(take(), Writes{"\r\x1b[K"});
}

TEST(ProgressLine, NeverWiderThanTheTerminal) {
    std::string written;
    ProgressLine line([&](std::string_view bytes) { written = bytes; }, ProgressLine::Clock::now,
                      8);
    for (int i = 0; i < 12345; ++i)
        line.PathKnown();
    line.FileDone();
    EXPECT_EQ(written, "\r1 of 12\x1b[K");
}

using extractcli::ExtractCli;
using fennaway::testing::RunOnTerminal;
using fennaway::testing::TerminalRun;

const std::regex kDrawn("\r[^\r\n\x1b]+\x1b\\[K");
const std::regex kErased("\r\x1b\\[K");

// On a terminal the line comes, is erased around every error line and at the end; standard
// output and the error lines stay what they are without it.
TEST_F(ExtractCli, ProgressLineOnATerminal) {
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i)
        files.push_back(dir_.Write("p" + std::to_string(i) + ".jpg", "not a photo"));
    files.insert(files.begin() + 2, (dir_.Path() / "missing-a.jpg").string());
    files.push_back((dir_.Path() / "missing-b.jpg").string());
    const std::string outFile = (dir_.Path() / "out.txt").string();
    const auto plain = Run(files);
    ASSERT_NE(plain.err, "");

    const TerminalRun shown = RunOnTerminal(exe_, files, outFile);
    EXPECT_EQ(shown.out, plain.out);
    EXPECT_TRUE(std::regex_search(shown.terminal, std::regex("\r1 of [0-9]+\\+? photos?\x1b\\[K")))
        << shown.terminal;
    EXPECT_TRUE(shown.terminal.ends_with("\r\x1b[K")) << "erased at the end";
    for (const char* missing : {"missing-a.jpg", "missing-b.jpg"})
        EXPECT_NE(shown.terminal.find("\r\x1b[Kfennaway-extract: " + dir_.Path().string() + "/" +
                                      missing + ": File not found.\n"),
                  std::string::npos)
            << "on a line of its own: " << shown.terminal;
    const std::string withoutLine =
        std::regex_replace(std::regex_replace(shown.terminal, kDrawn, ""), kErased, "");
    EXPECT_EQ(withoutLine, plain.err);

    std::vector<std::string> quiet = files;
    quiet.insert(quiet.begin(), "--no-progress");
    EXPECT_EQ(RunOnTerminal(exe_, quiet, outFile).terminal, plain.err);
}

// Where standard error is no terminal, no byte of the line reaches it unless asked for.
TEST_F(ExtractCli, ProgressLineElsewhereOnlyWhenAskedFor) {
    const std::string file = dir_.Write("a.jpg", "not a photo");
    const std::string missing = (dir_.Path() / "missing.jpg").string();
    const auto plain = Run({file, missing});
    EXPECT_EQ(plain.err.find_first_of("\r\x1b"), std::string::npos) << plain.err;
    EXPECT_EQ(Run({"--no-progress", "--progress", "--no-progress", file, missing}).err, plain.err);

    const auto forced = Run({"--progress", file, missing});
    EXPECT_EQ(forced.out, plain.out);
    EXPECT_TRUE(std::regex_search(forced.err, kDrawn)) << forced.err;
    EXPECT_EQ(std::regex_replace(std::regex_replace(forced.err, kDrawn, ""), kErased, ""),
              plain.err);
}

} // namespace
