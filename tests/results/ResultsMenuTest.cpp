// The results list's context menu as handlers: which rows each entry ticks, which photo a row
// belongs to, what the desktop is asked to show, and the menu's entries and their states.
#include "results/ResultsMenu.h"
#include "results/PhotoRows.h"

#include "support/FeatureKit.h"
#include "support/QtApp.h"
#include "support/ScratchFiles.h"
#include "ui/ListModel.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace fennaway::testing {
namespace {

// a.jpg and "b & c.jpg" are written to disk, but gone.jpg never is, so the photo checks differ
// from one photo to the next.
class ResultsMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQApplication();
        ASSERT_TRUE(photos.isValid());
        WriteFile(photos.filePath("a.jpg"));
        WriteFile(photos.filePath("b & c.jpg"));
        results.AddColumn("Tag");
        results.AddColumn("Value");
        // Rows as a run lays them out: a photo with tags and the empty row, a photo without
        // EXIF data (its message row), and a photo that was deleted since.
        const std::pair<QString, QString> rows[] = {
            {"FILE", A()},                         // 0
            {"Make:", "Acme"},                     // 1
            {"DateTime:", "2021"},                 // 2
            {"", ""},                              // 3
            {"FILE", BC()},                        // 4
            {"", "File is not in EXIF format."},   // 5
            {"FILE", photos.filePath("gone.jpg")}, // 6
            {"Make:", "Kestrel"},                  // 7
            {"DateTime:", "2022"},                 // 8
            {"", ""},                              // 9
        };
        // AppendRow's text fills the Tag column, and SetSubItem puts the value in column 1.
        for (const auto& [tag, value] : rows)
            results.SetSubItem(results.AppendRow(tag), 1, value);
    }

    QString A() const { return photos.filePath("a.jpg"); }
    QString BC() const { return photos.filePath("b & c.jpg"); }

    // Returns the indices of the checked rows in ascending order.
    std::vector<int> Ticked() const {
        std::vector<int> rows;
        for (int r = 0; r < results.Size(); ++r)
            if (results.Checked(r))
                rows.push_back(r);
        return rows;
    }

    QTemporaryDir photos;
    ListModel results{true};
    FeatureKit kit;
    // A reference into `kit`, so the tests read what the menu asked of the same FakeShell.
    FakeShell& shell = kit.shell;
    // Members are built in the order they are declared, so `results` exists before `menu` takes a
    // reference to it.
    ResultsMenu menu{kit.Context(), results};
};

// PhotoRowsAt runs from the nearest FILE row at or above the given row to the row before the next
// FILE row, or to the list's end. Row 5 gives (4, 5), row 9 gives (6, 9), and row 10 (past the ten
// rows) or -1 gives nothing.
TEST_F(ResultsMenuTest, EveryRowBelongsToThePhotoAboveIt) {
    struct Case {
        int row;
        std::optional<std::pair<int, int>> photo;
    };
    const Case cases[] = {
        {0, std::pair{0, 3}}, {2, std::pair{0, 3}}, {3, std::pair{0, 3}}, {4, std::pair{4, 5}},
        {5, std::pair{4, 5}}, {9, std::pair{6, 9}}, {10, std::nullopt},   {-1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const auto photo = PhotoRowsAt(results, c.row);
        ASSERT_EQ(photo.has_value(), c.photo.has_value());
        if (photo) {
            EXPECT_EQ(std::pair(photo->fileRow, photo->lastRow), *c.photo);
            // The photo's path is the Value cell of its FILE row.
            EXPECT_EQ(photo->path, results.SubItem(c.photo->first, 1));
        }
    }
    // Rows above the first FILE row belong to no photo.
    ListModel loose(true);
    loose.AddColumn("Tag");
    loose.AddColumn("Value");
    loose.AppendRow("Make:");
    loose.AppendRow("FILE");
    // Row 0 lies above every FILE row. Row 1 is a FILE row, so it forms a photo even with nothing
    // after it.
    EXPECT_FALSE(PhotoRowsAt(loose, 0));
    EXPECT_TRUE(PhotoRowsAt(loose, 1));
}

TEST_F(ResultsMenuTest, EachEntryTicksItsRowsAndOnlyThose) {
    struct Case {
        const char* name;
        std::vector<int> before;
        void (ResultsMenu::*handler)(int);
        int row;
        std::vector<int> after;
    };
    const auto all = std::vector{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Ticking adds to what is already ticked: row 5 stays, and Make: adds rows 1 and 7. Unticking
    // removes only the matching rows 2 and 8. An empty Tag names nothing, although rows 3, 5 and 9
    // share it. A row past the end changes nothing.
    const Case cases[] = {
        {"rows named Make:", {5}, &ResultsMenu::TickRowsNamed, 7, {1, 5, 7}},
        {"rows named FILE", {}, &ResultsMenu::TickRowsNamed, 4, {0, 4, 6}},
        {"untick rows named DateTime:",
         all,
         &ResultsMenu::UntickRowsNamed,
         2,
         {0, 1, 3, 4, 5, 6, 7, 9}},
        {"an empty Tag cell names nothing", {}, &ResultsMenu::TickRowsNamed, 3, {}},
        {"photo from its empty row", {9}, &ResultsMenu::TickPhotoRows, 3, {0, 1, 2, 3, 9}},
        {"photo from its message row", {}, &ResultsMenu::TickPhotoRows, 5, {4, 5}},
        {"last photo to the list's end", {}, &ResultsMenu::TickPhotoRows, 6, {6, 7, 8, 9}},
        {"a row that is gone", {1}, &ResultsMenu::TickPhotoRows, 10, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unticks rows 0 to 9 before each case.
        results.SetCheckedRange(0, results.Size() - 1, false);
        for (const int r : c.before)
            results.SetChecked(r, true);
        (menu.*c.handler)(c.row);
        EXPECT_EQ(Ticked(), c.after);
    }
    menu.TickAll();
    EXPECT_EQ(Ticked(), all);
    menu.UntickAll();
    EXPECT_EQ(Ticked(), std::vector<int>{});
}

// While the busy pointer is taken, every handler leaves the ticks and the shell untouched, and
// Fill disables every entry.
TEST_F(ResultsMenuTest, NothingActsWhileTheWindowIsBusy) {
    results.SetChecked(1, true);
    BusyPointerHold busy(kit.window);
    busy.Take();
    menu.TickAll();
    menu.TickRowsNamed(2);
    menu.TickPhotoRows(4);
    menu.UntickAll();
    menu.UntickRowsNamed(1);
    menu.OpenPhoto(1);
    menu.ShowInFolder(1);
    EXPECT_EQ(Ticked(), std::vector{1});
    EXPECT_TRUE(shell.openedFiles.empty());
    EXPECT_TRUE(shell.shownInFolder.empty());

    QMenu shown;
    menu.Fill(shown, 1);
    ASSERT_FALSE(shown.actions().isEmpty());
    for (const QAction* action : shown.actions())
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
}

// Row 2 resolves to a.jpg and row 5 to "b & c.jpg". Rows 7 and 8 belong to gone.jpg, and after
// a.jpg is removed row 1 records nothing either. No folder is opened in place of a missing photo.
TEST_F(ResultsMenuTest, OpensAndShowsThePhotoOnlyWhileItsFileExists) {
    menu.OpenPhoto(2);
    menu.ShowInFolder(5);
    EXPECT_EQ(shell.openedFiles, std::vector{A()});
    EXPECT_EQ(shell.shownInFolder, std::vector{BC()});
    menu.OpenPhoto(8); // gone.jpg was never there
    menu.ShowInFolder(7);
    ASSERT_TRUE(QFile::remove(A()));
    menu.OpenPhoto(1);
    EXPECT_EQ(shell.openedFiles.size(), 1u);
    EXPECT_EQ(shell.shownInFolder.size(), 1u);
    EXPECT_TRUE(shell.openedFolders.empty());
}

TEST_F(ResultsMenuTest, WithoutALauncherOpeningOrShowingThePhotoSaysSo) {
    shell.launcherInstalled = false;
    const std::function<void()> asks[] = {[&] { menu.OpenPhoto(2); },
                                          [&] { menu.ShowInFolder(5); }};
    for (const auto& ask : asks) {
        // Cleared before each call, so each call is shown to bring exactly one message.
        kit.dialogs.messages.clear();
        ask();
        ASSERT_EQ(kit.dialogs.messages.size(), 1u);
        EXPECT_EQ(kit.dialogs.messages[0].text,
                  "No program to open it is installed (xdg-open was not found).");
        EXPECT_EQ(kit.dialogs.messages[0].title, "Fennaway");
        EXPECT_EQ(kit.dialogs.messages[0].buttons, MessageButtons::Ok);
    }
}

// The entries, their states and the names a screen reader reads.
TEST_F(ResultsMenuTest, OffersTheEntriesThatFitTheRow) {
    // With a.jpg removed, row 1's photo entries are disabled. Row 5's empty Tag and row -1 leave
    // out the named entries altogether, rather than disabling them.
    ASSERT_TRUE(QFile::remove(A()));
    struct Case {
        int row;
        QStringList enabled; // object names of the enabled entries, in order
        QStringList disabled;
    };
    const Case cases[] = {
        {4,
         {"TickAll", "UntickAll", "TickRowsNamed", "UntickRowsNamed", "TickPhotoRows", "OpenPhoto",
          "ShowInFolder"},
         {}},
        {5, {"TickAll", "UntickAll", "TickPhotoRows", "OpenPhoto", "ShowInFolder"}, {}},
        {1,
         {"TickAll", "UntickAll", "TickRowsNamed", "UntickRowsNamed", "TickPhotoRows"},
         {"OpenPhoto", "ShowInFolder"}},
        {-1, {"TickAll", "UntickAll"}, {"TickPhotoRows", "OpenPhoto", "ShowInFolder"}},
    };
    QMenu shown;
    // The same QMenu is refilled for each case, so Fill must replace the earlier entries; added
    // entries would fail the exact list comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        menu.Fill(shown, c.row);
        QStringList enabled, disabled;
        for (const QAction* action : shown.actions())
            if (!action->isSeparator())
                (action->isEnabled() ? enabled : disabled) << action->objectName();
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(disabled, c.disabled);
    }

    menu.Fill(shown, 1);
    QStringList names;
    // The accessible names quote the Tag of row 1, "Make:".
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&shown);
    ASSERT_NE(accessible, nullptr);
    for (int i = 0; i < accessible->childCount(); ++i)
        if (accessible->child(i)->role() == QAccessible::MenuItem)
            names << accessible->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{"Tick All", "Untick All", "Tick Rows Named \"Make:\"",
                                  "Untick Rows Named \"Make:\"", "Tick This Photo's Rows",
                                  "Open Photo", "Show in Folder"}));

    // With an empty model and no row, every entry is disabled.
    ListModel empty(true);
    ResultsMenu emptyMenu(kit.Context(), empty);
    emptyMenu.Fill(shown, -1);
    for (const QAction* action : shown.actions())
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
}

// The menu stays open while the list may change: a choice acts on its row where it stands
// now, or not at all once the row is gone.
TEST_F(ResultsMenuTest, AChoiceFollowsItsRowOrLapsesWithIt) {
    // After the four rows above are removed, the former row 4 stands at row 0, and the choice acts
    // on its photo's rows 0 and 1 there.
    QMenu shown;
    menu.Fill(shown, 4); // the FILE row of "b & c.jpg"
    for (int i = 0; i < 4; ++i)
        results.RemoveRow(0); // the photo above it
    shown.findChild<QAction*>("TickPhotoRows")->trigger();
    EXPECT_EQ(Ticked(), (std::vector{0, 1}));
    shown.findChild<QAction*>("ShowInFolder")->trigger();
    EXPECT_EQ(shell.shownInFolder, std::vector{BC()});
    // Once the list is cleared, the pending choices neither tick anything nor ask the shell again.
    results.Clear();
    shown.findChild<QAction*>("TickRowsNamed")->trigger();
    shown.findChild<QAction*>("ShowInFolder")->trigger();
    EXPECT_EQ(results.Size(), 0);
    EXPECT_EQ(shell.shownInFolder.size(), 1u);
}

} // namespace
} // namespace fennaway::testing
