/*
 * Checks how a guarded operation runs numbered steps and reports failures through an error box
 * over fake dialogs. Step runs a callable, catches whatever it throws, shows one box whose text
 * ErrorReportText builds from the operation's context, the number last set and FailureDescription
 * of the exception, then returns whether the callable finished. Within gives part of a step its
 * own number, which reports use until the next part or step. A nested operation catches its own
 * failures, so its caller never sees them.
 */
#include "ui/GuardedOperation.h"

#include "exif/ExifError.h"
#include "support/FakeDialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fennaway {
namespace {

using testing::FakeDialogs;

// The context every report repeats before its number; its trailing space is what separates it from
// "at line".
const QString kStartUp = "in Fennaway2021/08/31.Form1.Form_Load ";

// The box shows a step's value, whatever its name.
enum class TestStep {
    First = 100,
    Second = 102,
    Third = 104,
    Fourth = 106,
    ReadFile = 110,
    Scan = 114,
    // Walk is declared after Scan yet reports 108, so only the value counts, never the place in
    // the list.
    Walk = 108,
    Done = 150,
};

TEST(ErrorReportText, JoinsThePiecesExactly) {
    // The description comes first, then CRLF, the context, "at line" and the number, two bare
    // carriage returns and a fixed closing sentence, with nothing else added between them.
    EXPECT_EQ(ErrorReportText(kStartUp, 104, "File not found"),
              "File not found\r\nin Fennaway2021/08/31.Form1.Form_Load at line 104\r\r"
              "Please email screenshot of this message to support@ardentine.example");
    // An empty description leaves the CRLF at the very start.
    EXPECT_TRUE(ErrorReportText(kStartUp, 100, "").startsWith("\r\nin Fennaway"));
}

TEST(FailureDescription, NamesEachKindOfFailure) {
    EXPECT_EQ(FailureDescription(std::make_exception_ptr(
                  exif::ExifError(1, "ReadMetaInfo", "Not a valid EXIF file"))),
              "Not a valid EXIF file");
    // A standard exception's message bytes are read as UTF-8, so the two-byte sequence becomes the
    // single character expected.
    EXPECT_EQ(FailureDescription(std::make_exception_ptr(std::runtime_error("Disk full \xC3\xA9"))),
              QString("Disk full ") + QChar(0xE9));
    // A thrown value of no exception class still gets some text.
    EXPECT_FALSE(FailureDescription(std::make_exception_ptr(42)).isEmpty());
    // An empty exception pointer describes as an empty text.
    EXPECT_EQ(FailureDescription(nullptr), "");
}

TEST(GuardedOperation, EachFailingStepGivesItsOwnBoxAndTheRunGoesOn) {
    FakeDialogs dialogs;
    ErrorBox box(dialogs);
    GuardedOperation<TestStep> operation(box, kStartUp);
    std::vector<int> ran;
    // Step returns false when its callable throws, and the steps after it still run.
    EXPECT_FALSE(operation.Step(TestStep::First, [&] { throw std::runtime_error("first"); }));
    EXPECT_TRUE(operation.Step(TestStep::Second, [&] { ran.push_back(102); }));
    EXPECT_FALSE(operation.Step(TestStep::Third, [&] { throw std::runtime_error(""); }));
    EXPECT_TRUE(operation.Step(TestStep::Fourth, [&] { ran.push_back(106); }));

    EXPECT_EQ(ran, (std::vector<int>{102, 106}));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, ErrorReportText(kStartUp, 100, "first"));
    EXPECT_TRUE(dialogs.messages[0].text.contains("at line 100\r\r"));
    // An empty message still yields a full report, which then starts with CRLF.
    EXPECT_EQ(dialogs.messages[1].text, ErrorReportText(kStartUp, 104, ""));
    EXPECT_TRUE(dialogs.messages[1].text.startsWith("\r\n"));
    for (const auto& message : dialogs.messages) {
        EXPECT_EQ(message.title, "Application Error");
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
        EXPECT_EQ(message.icon, MessageIcon::Exclamation);
    }
}

TEST(GuardedOperation, UnguardedCalleeReportsTheCallersStep) {
    FakeDialogs dialogs;
    ErrorBox box(dialogs);
    GuardedOperation<TestStep> operation(box, "in Fennaway2021/08/31.Form1.PushButton2_Click ");
    auto unguarded = [] { throw exif::ExifError(5, "ReadMetaInfo", "Reader failed"); };
    // The callee throws without a guard of its own, so the box names the caller's context and the
    // caller's step, 110.
    operation.Step(TestStep::ReadFile, unguarded);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        ErrorReportText("in Fennaway2021/08/31.Form1.PushButton2_Click ", 110, "Reader failed"));
}

TEST(GuardedOperation, NestedOperationReportsForItselfAndTheCallerSeesNothing) {
    FakeDialogs dialogs;
    ErrorBox box(dialogs);
    const QString scan = "in Lathwick2021/08/31.AddFolder.GetSubDirectories2016 ";
    GuardedOperation<TestStep> outer(box, "in Fennaway2021/08/31.Form1.PushButton3_Click ");
    bool after = false;
    EXPECT_TRUE(outer.Step(TestStep::Scan, [&] {
        GuardedOperation<TestStep> inner(box, scan);
        inner.Step(TestStep::First, [] {});
        inner.Step(TestStep::Fourth, [&] {
            // The inner Fourth step catches this, and its report carries Walk's 108 rather than
            // Fourth's 106; the inner Done step still runs afterwards.
            inner.Within(TestStep::Walk, [] { throw std::runtime_error("Path not found"); });
        });
        inner.Step(TestStep::Done, [&] { after = true; });
    }));
    EXPECT_TRUE(after);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, ErrorReportText(scan, 108, "Path not found"));
    // The inner operation's steps leave the outer one's current step untouched.
    EXPECT_EQ(outer.Current(), TestStep::Scan);
}

TEST(GuardedOperation, AFailureInsideAStepReportsThePartThatWasRunning) {
    FakeDialogs dialogs;
    ErrorBox box(dialogs);
    GuardedOperation<TestStep> operation(box, kStartUp);
    int cells = 0;
    EXPECT_FALSE(operation.Step(TestStep::First, [&] {
        // Within returns what its callable returns, here 3.
        cells = operation.Within(TestStep::Second, [] { return 3; });
        for (int c = 0; c < cells; ++c)
            operation.Within(TestStep::Third, [&] {
                // The third pass fails while Third's 104 is set, so the report names 104, not
                // First's 100.
                if (c == 2)
                    throw std::runtime_error("third cell");
            });
    }));
    // A part's step holds after its call returns, until the next part or step begins.
    EXPECT_FALSE(operation.Step(TestStep::First, [&] {
        operation.Within(TestStep::Fourth, [] {});
        // Thrown after the Within call has returned, yet reported under Fourth's 106.
        throw std::runtime_error("after the part");
    }));
    // A new step starts from its own number.
    EXPECT_FALSE(operation.Step(TestStep::Done, [] { throw std::runtime_error("own"); }));

    EXPECT_EQ(cells, 3);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].text, ErrorReportText(kStartUp, 104, "third cell"));
    EXPECT_EQ(dialogs.messages[1].text, ErrorReportText(kStartUp, 106, "after the part"));
    EXPECT_EQ(dialogs.messages[2].text, ErrorReportText(kStartUp, 150, "own"));
}

} // namespace
} // namespace fennaway
