// The window's folder scan keeps its order while many folders are read at once: the rows of
// trees whose order is easy to get wrong, and a folder whose reading ends after the next
// folder's.
#include "filelist/ScanThread.h"

#include "platform/posix/SubFolders.h"
#include "support/Gate.h"
#include "support/ListRows.h"
#include "support/TrickyTrees.h"
#include "support/YieldingTest.h"

#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace fennaway::testing {
namespace {

// The window's side: notes the failures' boxes in the order they are shown.
class WindowHost final : public ScanHost {
public:
    void Yield() override {}
    bool Stopped() const override { return false; }
    void ReportFailure(const std::string&, int step, const std::string& description) override {
        boxes.push_back(std::to_string(step) + " " + description);
    }
    std::vector<std::string> boxes;
};

class ScanOrderTest : public YieldingTest {
protected:
    void TearDown() override {
        SetSubFolderListingHook({});
        YieldingTest::TearDown();
    }

    // The rows the scan lists, relative to `root`.
    std::vector<std::string> Scan(const std::string& root) {
        std::optional<RowBlock> rows = ScanWhileWaiting(root, "*.jpg", window, nullptr);
        std::vector<std::string> relative;
        if (!rows)
            return {"<no rows>"};
        ListModel list(false);
        list.AppendRows(std::move(*rows));
        for (const QString& row : ListTexts(list))
            relative.push_back(row.toStdString().substr(root.size() + 1));
        return relative;
    }

    QTemporaryDir dir;
    WindowHost window;
};

TEST_F(ScanOrderTest, TrickyTreesKeepTheirRowsAndOrder) {
    ASSERT_TRUE(dir.isValid());
    for (const TrickyTree& tree : TrickyTrees(dir.path().toStdString())) {
        SCOPED_TRACE(tree.name);
        const std::string root = dir.path().toStdString() + "/" + tree.name;
        MakeTrickyTree(root, tree);
        // This process may list any folder: the locked ones are refused through the platform.
        SetSubFolderListingHook([&](const std::string& folder) {
            const bool locked =
                std::any_of(tree.locked.begin(), tree.locked.end(),
                            [&](const std::string& f) { return folder == root + "/" + f + "/"; });
            return locked ? ListingFailure::PermissionDenied : ListingFailure::None;
        });
        EXPECT_EQ(Scan(root), ExpandedRows(tree));
        EXPECT_EQ(window.boxes, std::vector<std::string>());
    }
}

// The first folder's listing is held until the second's has run: the second's rows and its
// failure's box still come after the first's.
TEST_F(ScanOrderTest, AFolderReadLastStillComesInItsTurn) {
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    MakeTrickyTree(
        root,
        {"order", {"top.jpg", "a/a1.jpg", "a/a2.jpg", "b/b1.jpg", "b/sub/s.jpg"}, {}, {}, {}});
    Gate gate(std::chrono::seconds(30));
    std::mutex mutex;
    bool secondListed = false;
    SetSubFolderListingHook([&](const std::string& folder) -> ListingFailure {
        gate.Pass(folder);
        if (folder == root + "/b/") {
            std::lock_guard lock(mutex);
            secondListed = true;
        }
        if (folder == root + "/a/" || folder == root + "/b/")
            throw std::runtime_error(folder.substr(root.size()));
        return ListingFailure::None;
    });
    gate.Hold(root + "/a/");
    bool overtaken = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        std::lock_guard lock(mutex);
        if (gate.Waiting(root + "/a/") && secondListed) {
            overtaken = true;
            gate.ReleaseAll();
        }
    });
    poll.start(1);
    // Read one after another, the second folder waits for the first: let both go in the end.
    QTimer::singleShot(10000, [&] { gate.ReleaseAll(); });

    EXPECT_EQ(Scan(root),
              (std::vector<std::string>{"top.jpg", "a/a1.jpg", "a/a2.jpg", "b/b1.jpg"}));
    EXPECT_TRUE(overtaken) << "the second folder was not read while the first waited";
    EXPECT_EQ(window.boxes, (std::vector<std::string>{"118 /a/", "118 /b/"}));
    EXPECT_FALSE(gate.GaveUp());
}

} // namespace
} // namespace fennaway::testing
