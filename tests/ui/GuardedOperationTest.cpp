#include "ui/GuardedOperation.h"

#include "exif/ExifError.h"
#include "support/FakeDialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fennaway {
namespace {

using testing::FakeDialogs;

const QString kStartUp = "in Fennaway2021/08/31.Form1.Form_Load ";

TEST(ErrorReportText, JoinsThePiecesExactly) {
    EXPECT_EQ(ErrorReportText(kStartUp, 104, "File not found"),
              "File not found\r\nin Fennaway2021/08/31.Form1.Form_Load at line 104\r\r"
              "Please email screenshot of this message to support@ardentine.example");
    EXPECT_TRUE(ErrorReportText(kStartUp, 100, "").startsWith("\r\nin Fennaway"));
}

TEST(FailureDescription, NamesEachKindOfFailure) {
    EXPECT_EQ(FailureDescription(std::make_exception_ptr(
                  exif::ExifError(1, "ReadMetaInfo", "Not a valid EXIF file"))),
              "Not a valid EXIF file");
    EXPECT_EQ(FailureDescription(std::make_exception_ptr(std::runtime_error("Disk full \xC3\xA9"))),
              QString("Disk full ") + QChar(0xE9));
    EXPECT_FALSE(FailureDescription(std::make_exception_ptr(42)).isEmpty());
    EXPECT_EQ(FailureDescription(nullptr), "");
}

TEST(GuardedOperation, EachFailingStepGivesItsOwnBoxAndTheRunGoesOn) {
    FakeDialogs dialogs;
    ErrorBox box(dialogs);
    GuardedOperation operation(box, kStartUp);
    std::vector<int> ran;
    EXPECT_FALSE(operation.Step(100, [&] { throw std::runtime_error("first"); }));
    EXPECT_TRUE(operation.Step(102, [&] { ran.push_back(102); }));
    EXPECT_FALSE(operation.Step(104, [&] { throw std::runtime_error(""); }));
    EXPECT_TRUE(operation.Step(106, [&] { ran.push_back(106); }));

    EXPECT_EQ(ran, (std::vector<int>{102, 106}));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, ErrorReportText(kStartUp, 100, "first"));
    EXPECT_TRUE(dialogs.messages[0].text.contains("at line 100\r\r"));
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
    GuardedOperation operation(box, "in Fennaway2021/08/31.Form1.PushButton2_Click ");
    auto unguarded = [] { throw exif::ExifError(5, "clsEXIF", "Reader failed"); };
    operation.Step(110, unguarded);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        ErrorReportText("in Fennaway2021/08/31.Form1.PushButton2_Click ", 110, "Reader failed"));
}

TEST(GuardedOperation, NestedOperationReportsForItselfAndTheCallerSeesNothing) {
    FakeDialogs dialogs;
    ErrorBox box(dialogs);
    const QString scan = "in Lathwick2021/08/31.AddFolder.GetSubDirectories2016 ";
    GuardedOperation outer(box, "in Fennaway2021/08/31.Form1.PushButton3_Click ");
    bool after = false;
    EXPECT_TRUE(outer.Step(114, [&] {
        GuardedOperation inner(box, scan);
        inner.Step(100, [] {});
        inner.Step(106, [&] {
            inner.SetCurrent(108); // a loop body moves the number on inside one call
            throw std::runtime_error("Path not found");
        });
        inner.Step(150, [&] { after = true; });
    }));
    EXPECT_TRUE(after);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, ErrorReportText(scan, 108, "Path not found"));
    EXPECT_EQ(outer.Current(), 114);
}

} // namespace
} // namespace fennaway
