/*
 * Exercises the list model behind the report and file lists: rows of a text plus one sub item per
 * further column, an optional tick in column 0, and texts set as QString or UTF-8. Appended rows
 * count in Size at once but reach views, through rowCount and rowsInserted, in one batch at the
 * next event-loop turn, and changes to rows not yet shown signal nothing. Bad positions throw
 * std::out_of_range, persistent row references follow their row, and a long random run compares
 * every text with a plain copy.
 */
#include "ui/ListModel.h"

#include "ui/RowBlock.h"

#include "support/QtApp.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace fennaway {
namespace {

using testing::EnsureQApplication;

class ListModelTest : public ::testing::Test {
protected:
    // Runs before each test body, so the application object exists before any model is built.
    void SetUp() override { EnsureQApplication(); }

    static void AddResultColumns(ListModel& model) {
        model.AddColumn("Tag");
        model.AddColumn("Value");
    }
};

TEST_F(ListModelTest, PassesTheModelTesterThroughEveryOperation) {
    ListModel model(true);
    // The tester checks the model's signals and answers after each change, and in Fatal mode it
    // stops the test at the first fault.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.AddColumn("Tag");
    for (int i = 0; i < 20; ++i) {
        const int row = model.AppendRow(QString("Tag%1:").arg(i));
        // Sub items are set only once the second column exists, so rows 0 to 5 get none.
        if (model.Columns() > 1) {
            model.SetSubItem(row, 1, QString::number(i));
        }
        if (i == 5) {
            model.AddColumn("Value"); // a column added after rows exist
        }
    }
    QCoreApplication::processEvents(); // views learn of appended rows at the next turn
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_EQ(model.Text(2), "Tag2:");
    // Row 2 predates the Value column, so its sub item reads as empty.
    EXPECT_EQ(model.SubItem(2, 1), "");
    EXPECT_EQ(model.SubItem(10, 1), "10");
    model.setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole);
    model.SetText(4, "changed");
    model.RemoveRow(0);
    model.RemoveRow(model.Size() - 1);
    RowBlock block;
    // An empty text makes a row like any other.
    for (const char* text : {"block1", "", "block3"})
        block.Add(text);
    // AppendRows returns the position of the block's first row.
    const int first = model.AppendRows(std::move(block));
    EXPECT_EQ(first, model.Size() - 3);
    EXPECT_EQ(model.Text(model.Size() - 1), "block3");
    model.AppendRow("unseen"); // removed before views heard of it
    // Clear keeps the columns; the row appended after it is the only one left.
    model.Clear();
    model.AppendRow("again");
    QCoreApplication::processEvents();
    EXPECT_EQ(model.Size(), 1);
}

TEST_F(ListModelTest, ResultsListShowsTextsTicksAndCaptions) {
    ListModel model(true);
    AddResultColumns(model);
    // AppendRow returns the new row's position.
    EXPECT_EQ(model.AppendRow("FILE"), 0);
    model.SetSubItem(0, 1, "/photos/a.jpg");
    EXPECT_EQ(model.AppendRow("Make:"), 1);
    model.SetSubItem(1, 1, "Canon");
    model.AppendRow("");

    EXPECT_EQ(model.Size(), 3);
    // Size counts the row at once, while rowCount, which views read, lags until the batch is
    // announced.
    EXPECT_EQ(model.rowCount(), 0); // views learn of new rows in one batch, at the next turn
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.Text(1), "Make:");
    EXPECT_EQ(model.SubItem(1, 1), "Canon");
    EXPECT_EQ(model.SubItem(2, 1), "");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "Canon");

    EXPECT_EQ(model.ColumnCaption(1), "Value");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Tag");

    // Rows come unticked; only column 0 carries the user's tick box.
    EXPECT_FALSE(model.Checked(1));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model.flags(model.index(1, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(model.index(1, 1)).testFlag(Qt::ItemIsUserCheckable));
    // Column 0 can be ticked but not edited, and a refused edit leaves the text as it was.
    EXPECT_FALSE(model.flags(model.index(1, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.Checked(1));
    // A tick on any column but 0 is refused.
    EXPECT_FALSE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(1, 0), "x", Qt::EditRole));
    EXPECT_EQ(model.Text(1), "Make:");
}

TEST_F(ListModelTest, FileListHasNoTickBoxes) {
    // Built with false, the model has no tick role, no tick flag, and refuses ticks.
    ListModel model(false);
    model.AddColumn("File(s)");
    model.AppendRow("/photos/a.jpg");
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
}

TEST_F(ListModelTest, PositionsBeyondTheRowsThrow) {
    ListModel model(true);
    AddResultColumns(model);
    model.AppendRow("a");
    EXPECT_THROW(model.Text(1), std::out_of_range);
    EXPECT_THROW(model.Text(-1), std::out_of_range);
    EXPECT_THROW(model.SetText(1, "x"), std::out_of_range);
    EXPECT_THROW(model.SubItem(1, 1), std::out_of_range);
    // Column 2 is past the two columns, and column 0 is no sub item: its text goes through
    // SetText.
    EXPECT_THROW(model.SubItem(0, 2), std::out_of_range);
    EXPECT_THROW(model.SetSubItem(0, 0, "x"), std::out_of_range);
    EXPECT_THROW(model.Checked(1), std::out_of_range);
    EXPECT_THROW(model.RemoveRow(1), std::out_of_range);
    EXPECT_THROW(model.RowRef(1), std::out_of_range);
    EXPECT_THROW(model.ColumnCaption(2), std::out_of_range);
    // None of the failed calls changed the row count.
    EXPECT_EQ(model.Size(), 1);
}

TEST_F(ListModelTest, SignalsNameTheChangedCells) {
    ListModel model(true);
    AddResultColumns(model);
    model.AppendRow("first");
    QCoreApplication::processEvents();
    // The spies are attached after the first row has been shown, so they count only what follows.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    // Rows appended between two turns of the event loop arrive as one insertion, with the
    // texts set meanwhile; no change is signalled for rows the views have not seen.
    const int row = model.AppendRow("Make:");
    model.SetSubItem(row, 1, "Canon");
    model.AppendRow("Model:");
    EXPECT_EQ(inserted.size(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries the parent, the first and the last row: rows 1 to 2 in one signal.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    // The sub item set on row 1 before it was shown raised no dataChanged, yet it reads back.
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "Canon");

    // Row 1 is shown by now, so this change is signalled for cell 1,1.
    model.SetSubItem(row, 1, "Nikon");
    // The tick change signals with the check state role alone.
    model.SetChecked(row, true);
    model.RemoveRow(0);
    model.AppendRow("pending");
    // After the removal three rows remain: the pending one is inserted first, then rows 0 to 2 are
    // removed in one signal.
    model.Clear(); // shows the pending row first, so the removal names every row

    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().column(), 1);
    EXPECT_EQ(changed[1][2].value<QList<int>>(), QList<int>{Qt::CheckStateRole});
    EXPECT_EQ(inserted.size(), 2);
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ(removed[1][1].toInt(), 0);
    EXPECT_EQ(removed[1][2].toInt(), 2);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.Columns(), 2); // clearing keeps the columns
}

// Ticking in bulk tells the views once, over the rows they have seen, and touches nothing but
// the ticks; rows not shown yet are ticked too and read so when they are.
TEST_F(ListModelTest, BulkTicksSignalOnceOverTheShownRows) {
    ListModel model(true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    AddResultColumns(model);
    const QStringList tags{"FILE", "Make:", "", "FILE", "Make:", "Model:"};
    for (const QString& tag : tags) {
        model.SetSubItem(model.AppendRow(tag), 1, tag + "value");
    }
    QCoreApplication::processEvents();
    // Row 6 is pending: it gets ticked below but is named in no signal.
    model.AppendRow("Make:"); // not shown yet
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Reads ticks over Size, so the pending row counts too.
    const auto ticks = [&] {
        std::vector<int> rows;
        for (int r = 0; r < model.Size(); ++r) {
            if (model.Checked(r)) {
                rows.push_back(r);
            }
        }
        return rows;
    };

    // Rows 1, 4 and 6 match; the one signal spans rows 1 to 4 in column 0 and stops before the
    // unshown row 6.
    EXPECT_EQ(model.SetCheckedWhereText("Make:", true), 3);
    EXPECT_EQ(ticks(), (std::vector{1, 4, 6}));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(1, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(4, 0));
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{Qt::CheckStateRole});

    // The range is inclusive, 0 to 6, and the signal ends at row 5, the last shown.
    model.SetCheckedRange(0, model.Size() - 1, true);
    EXPECT_EQ(ticks(), (std::vector{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changed[1][1].toModelIndex(), model.index(5, 0));

    model.SetCheckedRange(3, 5, false);
    // Clears row 2, whose text is empty; each of these two calls signals once, bringing the count
    // to 4.
    EXPECT_EQ(model.SetCheckedWhereText("", false), 1); // the empty Tag cell is a name too
    EXPECT_EQ(ticks(), (std::vector{0, 1, 6}));
    EXPECT_EQ(model.SetCheckedWhereText("Lens:", true), 0);
    EXPECT_EQ(changed.size(), 4);      // a name no row has changes nothing and says nothing
    // First past last is an empty range: no tick and no signal.
    model.SetCheckedRange(2, 1, true); // an empty range
    EXPECT_EQ(changed.size(), 4);
    // A last row equal to Size, or a negative first row, is out of range.
    EXPECT_THROW(model.SetCheckedRange(0, model.Size(), true), std::out_of_range);
    EXPECT_THROW(model.SetCheckedRange(-1, 0, true), std::out_of_range);

    QCoreApplication::processEvents();
    // Shown now, row 6 reads as ticked.
    EXPECT_EQ(model.data(model.index(6, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    // Ticking touched no text and no sub item.
    for (int r = 0; r < static_cast<int>(tags.size()); ++r) {
        EXPECT_EQ(model.Text(r), tags[r]);
        EXPECT_EQ(model.SubItem(r, 1), tags[r] + "value");
    }
}

TEST_F(ListModelTest, RowReferencesFollowTheirRow) {
    ListModel model(false);
    model.AddColumn("File(s)");
    for (const char* path : {"a", "b", "c", "d"}) {
        model.AppendRow(path);
    }
    // RowRef gives persistent indexes, which Qt moves along with their row.
    const QPersistentModelIndex c = model.RowRef(2);
    const QPersistentModelIndex b = model.RowRef(1);
    model.RemoveRow(0);
    EXPECT_EQ(ListModel::PositionOf(c), 1);
    model.AppendRow("e");
    EXPECT_EQ(ListModel::PositionOf(c), 1);
    EXPECT_EQ(model.Text(ListModel::PositionOf(c)), "c");
    model.RemoveRow(ListModel::PositionOf(b));
    // A removed row's reference reads -1, as do cleared rows and an empty index.
    EXPECT_EQ(ListModel::PositionOf(b), -1);
    EXPECT_EQ(ListModel::PositionOf(c), 0);
    model.Clear();
    EXPECT_EQ(ListModel::PositionOf(c), -1);
    EXPECT_EQ(ListModel::PositionOf(QPersistentModelIndex()), -1);
}

TEST_F(ListModelTest, ManyRewritesKeepEveryText) {
    // Texts share chunks of one pool, rewritten in place or repacked; a rare text is longer
    // than a chunk; blocks of rows bring chunks of their own. Compare with a plain copy.
    ListModel model(true);
    AddResultColumns(model);
    std::vector<std::pair<QString, QString>> expected;
    // A fixed seed makes the run repeat exactly, so a failure can be replayed.
    std::mt19937 random(42);
    auto someText = [&] {
        // About one text in 4000 is this long one.
        if (random() % 4000 == 0)
            return QString(300000, QChar(0x00E9)); // 600,000 bytes as UTF-8
        // One character each of 1, 2, 3 and 4 bytes in UTF-8; the last also takes a surrogate pair
        // in QString.
        const char32_t kinds[] = {U'a', U'\u00E9', U'\u4E2D', U'\U0001F600'};
        const char32_t c = kinds[random() % 4];
        // Up to 39 copies of one lower-case letter, then one of those characters.
        return QString(static_cast<int>(random() % 40),
                       QChar(static_cast<char16_t>(u'a' + random() % 26))) +
               QString::fromUcs4(&c, 1);
    };
    for (int step = 0; step < 20000; ++step) {
        // Of ten actions: 2 appends a block, 0 and 1 append a row, 3 to 5 set a sub item, 6 to 8
        // set a text and 9 removes a row; with an empty list, any action but 2 appends a row.
        const unsigned action = random() % 10;
        if (action == 2) {
            // A block packed apart from the list, its texts taken over without a copy.
            RowBlock block;
            for (unsigned n = random() % 7; n > 0; --n) {
                // The row counted down to 3 gets a null text, an empty row inside the block; a
                // count of 0 gives a block with no row at all.
                expected.emplace_back(n == 3 ? QString() : someText(), QString());
                block.Add(expected.back().first.toStdString());
            }
            model.AppendRows(std::move(block));
        } else if (action < 3 || expected.empty()) {
            expected.emplace_back(someText(), QString());
            // Even actions take the QString path and odd ones the UTF-8 path.
            if (action % 2 == 0) {
                model.AppendRow(expected.back().first);
            } else {
                model.AppendRowUtf8(expected.back().first.toStdString());
            }
        } else if (action < 6) {
            // The list cannot be empty here, since an empty one took the branch above.
            const int row = static_cast<int>(random() % expected.size());
            expected[static_cast<std::size_t>(row)].second = someText();
            if (action == 5) {
                model.SetSubItemUtf8(row, 1,
                                     expected[static_cast<std::size_t>(row)].second.toStdString());
            } else {
                model.SetSubItem(row, 1, expected[static_cast<std::size_t>(row)].second);
            }
        } else if (action < 9) {
            const int row = static_cast<int>(random() % expected.size());
            expected[static_cast<std::size_t>(row)].first = someText();
            model.SetText(row, expected[static_cast<std::size_t>(row)].first);
        } else {
            const int row = static_cast<int>(random() % expected.size());
            expected.erase(expected.begin() + row);
            // Removing the same position from both keeps their rows in step.
            model.RemoveRow(row);
        }
    }
    ASSERT_EQ(model.Size(), static_cast<int>(expected.size()));
    for (int row = 0; row < model.Size(); ++row) {
        ASSERT_EQ(model.Text(row), expected[static_cast<std::size_t>(row)].first) << row;
        ASSERT_EQ(model.SubItem(row, 1), expected[static_cast<std::size_t>(row)].second) << row;
    }
}

} // namespace
} // namespace fennaway
