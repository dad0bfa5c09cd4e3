/*
 * Runs CopyResultsToClipboard through a FeatureKit context and checks the text it leaves on the
 * FakeClipboard byte for byte, the one confirmation box it shows in each of these tests, and any
 * error reports it files with a RecordingReporter. Each test sets up the clipboard and a results
 * list, clicks once, then reads the clipboard's counters and the dialogs' recorded messages. SetUp
 * makes every yield point run the event loop, so a zero-delay timer can clear the list in the
 * middle of a copy.
 */
#include "export/ClipboardCopy.h"
#include "export/ReportFixture.h"
#include "platform/Yield.h"
#include "support/FeatureKit.h"
#include "support/QtApp.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace fennaway::testing {
namespace {

using namespace reports;

const QString kConfirmation =
    QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area where you "
                   "normally type and press Ctrl+V to paste the clipboard.");
const QString kClick = QStringLiteral("in Fennaway2021/08/31.Form1.PushButton6_Click ");

class ClipboardCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQApplication();
        // From here on, each yield processes events, so a QTimer::singleShot(0) fires inside the
        // copy. TearDown turns this off again so the shared setting does not carry into other
        // tests.
        SetYieldEveryCall(true);
    }
    void TearDown() override { SetYieldEveryCall(false); }

    void Click(const ListModel& list) { CopyResultsToClipboard(kit.Context(&reporter), list); }

    FeatureKit kit;
    // These references are bound to members of kit, which is declared above them and so is built
    // first.
    FakeClipboard& clipboard = kit.clipboard;
    FakeDialogs& dialogs = kit.dialogs;
    RecordingReporter reporter;
};

TEST_F(ClipboardCopyTest, PlacesCheckedRowsPaddedWithoutHeaderByteForByte) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        QString text;
    };
    // In the first case the first column is padded to the 13 characters of "ExposureTime:", so
    // "Make:" gets 8 spaces, while the last column is never padded. In the third case the
    // unchecked "ExposureTime:" still sets that width, and "a  b   " loses only its trailing
    // blanks.
    const Case cases[] = {
        {"two checked rows",
         {{"Make:", "Acme"}, {"ExposureTime:", "125"}},
         "Make:        \tAcme\r\nExposureTime:\t125\r\n"},
        {"captions play no part in the widths", {{"A:", "x"}, {"B:", ""}}, "A:\tx\r\nB:\t\r\n"},
        {"unchecked rows widen the first column; the last is trimmed, inner blanks stay",
         {{"ExposureTime:", "1/125000", false}, {"Note:", "a  b   "}, {"", "   "}},
         "Note:        \ta  b\r\n             \t\r\n"},
        {"nothing checked: an empty text", {{"Make:", "Acme", false}}, ""},
        {"tabs and line breaks inside a cell are copied as they are",
         {{"UserComment:", "a\tb\r\nc"}, {"Make:", "Acme"}},
         "UserComment:\ta\tb\r\nc\r\nMake:       \tAcme\r\n"},
        {"widths count characters",
         {{"Zo\u00eb:", "1"}, {"\u65e5\u672c:", "2"}, {QString::fromUtf8("\xF0\x9F\x93\xB7"), "3"}},
         QString::fromUtf8("Zo\xC3\xAB:\t1\r\n\xE6\x97\xA5\xE6\x9C\xAC: \t2\r\n"
                           "\xF0\x9F\x93\xB7   \t3\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This is reset before each case so the nothing-checked case can show that the old text is
        // replaced by an empty one.
        clipboard.text = QStringLiteral("before");
        dialogs.messages.clear();
        Click(*ResultsList(c.rows));
        EXPECT_EQ(clipboard.text, c.text);
        EXPECT_EQ(clipboard.lastFormat, 0);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, kConfirmation);
        EXPECT_EQ(dialogs.messages[0].title, "Fennaway");
        EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
    }
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(ClipboardCopyTest, AnEmptyListLeavesTheClipboardAloneAndStillConfirms) {
    clipboard.text = QStringLiteral("before");
    Click(*ResultsList({}));
    EXPECT_EQ(clipboard.text, "before");
    // An empty list makes no clear or set call at all, unlike a list whose rows are all unchecked,
    // which leaves an empty text.
    EXPECT_EQ(clipboard.clearCalls + clipboard.setCalls, 0);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(ClipboardCopyTest, ARefusingClipboardIsTriedAThousandTimesAndNeverReported) {
    struct Case {
        int refuseClears;
        int refuseSets;
        bool throwing;
        int clearCalls;
        int setCalls;
        std::optional<QString> text;
    };
    // Each operation is tried at most 1000 times. With 999 refusals, the 1000th try of each
    // succeeds. When emptying gives up after 1000 throwing tries, placing still runs once. When
    // placing gives up, the emptied clipboard holds no text. When both give up, the old text
    // stays.
    const Case cases[] = {
        {999, 999, false, 1000, 1000, QString("A:\tb\r\n")}, // the last try succeeds
        {5000, 0, true, 1000, 1, QString("A:\tb\r\n")},      // emptying gives up; placing works
        {0, 5000, false, 1, 1000, std::nullopt},             // placing gives up: left empty
        {5000, 5000, true, 1000, 1000, QString("before")},   // both give up: as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuseClears);
        // A fresh FakeClipboard for each case zeroes the call counters and the refusal settings
        // left by the previous case.
        clipboard = FakeClipboard();
        clipboard.text = QStringLiteral("before");
        clipboard.refuseClears = c.refuseClears;
        clipboard.refuseSets = c.refuseSets;
        clipboard.throwWhenRefusing = c.throwing;
        dialogs.messages.clear();
        Click(*ResultsList({{"A:", "b"}}));
        EXPECT_EQ(clipboard.clearCalls, c.clearCalls);
        EXPECT_EQ(clipboard.setCalls, c.setCalls);
        EXPECT_EQ(clipboard.text, c.text);
        ASSERT_EQ(dialogs.messages.size(), 1u); // the confirmation, never an error box
        EXPECT_EQ(dialogs.messages[0].text, kConfirmation);
    }
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(ClipboardCopyTest, AListClearedDuringTheCopyIsReportedOnceAndTheClipboardKept) {
    clipboard.text = QStringLiteral("before");
    const auto list = ResultsList(std::vector<Row>(20, Row{"Make:", "Acme"}));
    // With 20 rows, the copy is still reading rows when the timer fires at its first yield.
    // Reading past the emptied list is reported once, as step 100, and the old clipboard text is
    // kept.
    QTimer::singleShot(0, [&] { list->Clear(); }); // runs at the first yield
    Click(*list);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].location, kClick);
    EXPECT_EQ(reporter.reports[0].step, 100);
    EXPECT_EQ(reporter.reports[0].description, "Index out of bounds");
    EXPECT_EQ(clipboard.text, "before");
    EXPECT_EQ(dialogs.messages.size(), 1u); // the confirmation follows all the same
}

} // namespace
} // namespace fennaway::testing
