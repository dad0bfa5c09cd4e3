// The folder scan's thread against a window that the test plays: where failures are shown,
// what a stop does to a scan that waits for the window, and input during a scan that ends at
// once.
#include "filelist/ScanThread.h"

#include "platform/posix/SubFolders.h"
#include "support/HeldListing.h"
#include "support/ScratchFiles.h"
#include "support/YieldingTest.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fennaway::testing {
namespace {

// The window's side of a scan: notes each failure with the thread it was shown on.
class WindowHost final : public ScanHost {
public:
    struct Shown {
        int step;
        std::thread::id thread;
    };
    void Yield() override {}
    bool Stopped() const override {
        if (onFirstLook) {
            const std::function<void()> look = std::move(onFirstLook);
            onFirstLook = nullptr;
            look();
        }
        return false;
    }
    void ReportFailure(const std::string&, int step, const std::string&) override {
        shown.push_back({step, std::this_thread::get_id()});
    }

    mutable std::function<void()> onFirstLook; // the first time the window looks at the scan
    std::vector<Shown> shown;
};

// Every folder's listing fails, as an unreadable disk's would, until the test ends.
class FailingListings {
public:
    FailingListings() {
        SetSubFolderListingHook([](const std::string&) -> ListingFailure {
            throw std::runtime_error("Input/output error");
        });
    }
    ~FailingListings() { SetSubFolderListingHook({}); }
};

class ScanThreadTest : public YieldingTest {
protected:
    void SetUp() override {
        YieldingTest::SetUp();
        ASSERT_TRUE(tree.isValid());
        WriteFile(tree.filePath("a.jpg"), {});
    }
    std::string Folder() const { return tree.path().toStdString(); }

    QTemporaryDir tree;
    WindowHost window;
};

TEST_F(ScanThreadTest, AWalkFailureIsShownOnTheWindowsThread) {
    FailingListings failing;
    ASSERT_TRUE(ScanWhileWaiting(Folder(), "*.*", window, nullptr));
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].thread, std::this_thread::get_id());
}

// A scan that waits for the window to show a failure ends once stopped, without the window.
TEST_F(ScanThreadTest, AStopEndsAScanThatWaitsForTheWindow) {
    FailingListings failing;
    auto scan = std::make_unique<ScanThread>(Folder(), "*.*", window, nullptr, [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan->HasNews(); }, 60000));
    ASSERT_FALSE(scan->Ended()); // it waits for the failure to be shown
    scan->Stop();
    const bool ended = QTest::qWaitFor([&] { return scan->Ended(); }, 60000);
    EXPECT_TRUE(ended) << "the scan still waits for the window after the stop";
    EXPECT_TRUE(window.shown.empty());
    if (!ended)
        (void)scan.release(); // a thread stuck in its wait cannot be joined: better than a hang
}

// Input queued before a scan is handled before the scan's rows land, even when the scan's
// thread has ended before the window first looks at it.
TEST_F(ScanThreadTest, InputMeetsAScanThatEndsAtOnce) {
    HeldListing listing; // notes the scan's thread
    bool inputHandled = false;
    QTimer::singleShot(0, [&] { inputHandled = true; });
    bool endedFirst = false;
    window.onFirstLook = [&] {
        // Holds the window's thread until the scan's thread is gone; the event loop stays still.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!endedFirst && std::chrono::steady_clock::now() < giveUp) {
            const auto listers = listing.Listers();
            endedFirst =
                !listers.empty() &&
                !QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(*listers.begin()));
            std::this_thread::yield();
        }
    };
    const std::optional<RowBlock> rows = ScanWhileWaiting(Folder(), "*.*", window, nullptr);
    ASSERT_TRUE(endedFirst);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->Size(), 1u);
    EXPECT_TRUE(inputHandled);
}

} // namespace
} // namespace fennaway::testing
