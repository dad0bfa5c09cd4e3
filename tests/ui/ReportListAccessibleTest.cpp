// The report lists as screen readers see them: a table numbered as Qt's own item views
// number its cells in their events, tick cells as check boxes that follow their tick.
#include "ui/ReportListAccessible.h"

#include "support/QtApp.h"
#include "ui/AccessibleInterfaces.h"
#include "ui/ListModel.h"
#include "ui/ReportListView.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace fennaway {
namespace {

// Each test gets a fresh tickable model of three rows shown in a view, plus the accessible table
// interface of that view.
class ReportListAccessibleTest : public ::testing::Test {
protected:
    // Static and run once for the suite, before any fixture is built, so the application exists
    // before the view widget member is constructed.
    static void SetUpTestSuite() { testing::EnsureQApplication(); }
    void SetUp() override {
        // Installed before the view's interface is asked for below.
        InstallAccessibleInterfaces();
        model.AddColumn(QStringLiteral("Tag"));
        model.AddColumn(QStringLiteral("Value"));
        for (const char* tag : {"FILE", "Make:", "Model:"}) {
            const int row = model.AppendRow(QString::fromLatin1(tag));
            model.SetSubItem(row, 1, QStringLiteral("value %1").arg(row));
        }
        // Makes the appended rows visible to the view at once, without turning the event loop.
        model.ShowPendingRows();
        view.setModel(&model);
        view.resize(300, 150);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The view itself, queried as a whole, must answer as a table.
        table = QAccessible::queryAccessibleInterface(&view);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->tableInterface(), nullptr);
    }
    QAccessibleInterface* Cell(int row, int column) {
        return table->tableInterface()->cellAt(row, column);
    }

    // Declared before the view, so it is destroyed after the view.
    ListModel model{true};
    ReportListView view;
    QAccessibleInterface* table = nullptr;
};

TEST_F(ReportListAccessibleTest, TickCellsAreCheckBoxesAndOtherCellsPlainCells) {
    EXPECT_EQ(table->role(), QAccessible::Table);
    struct Case {
        int row, column;
        QAccessible::Role role;
        const char* name;
        bool checkable;
    };
    const Case cases[] = {
        {0, 0, QAccessible::CheckBox, "FILE", true},
        {2, 0, QAccessible::CheckBox, "Model:", true},
        {1, 1, QAccessible::Cell, "value 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* cell = Cell(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), c.role);
        EXPECT_EQ(cell->text(QAccessible::Name), c.name);
        EXPECT_EQ(cell->state().checkable, c.checkable);
        EXPECT_EQ(cell->parent(), table);
        // Qt's item views number a cell so in their focus and selection events.
        EXPECT_EQ(table->indexOfChild(cell), (c.row + 1) * 3 + c.column + 1);
        EXPECT_EQ(table->child(table->indexOfChild(cell)), cell);
        const QList<QAccessibleInterface*> headers =
            cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0]->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(headers[0]->text(QAccessible::Name), c.column == 0 ? "Tag" : "Value");
    }
    // Four rows of three: the three data rows and the one extra row the numbering counts.
    EXPECT_EQ(table->childCount(), 4 * 3);
    // A plain cell offers no action.
    EXPECT_TRUE(Cell(0, 1)->actionInterface()->actionNames().isEmpty());
}

// The announcement of a change needs a live accessibility bridge: the end-to-end scenario
// checks it.
TEST_F(ReportListAccessibleTest, CheckedStateFollowsTheTickAndTheToggleActionTicks) {
    QAccessibleInterface* first = Cell(0, 0);
    QAccessibleInterface* second = Cell(1, 0);
    EXPECT_FALSE(first->state().checked);
    // The cell interface fetched before the tick reads the new state.
    model.SetChecked(0, true);
    EXPECT_TRUE(first->state().checked);

    const QString toggle = QAccessibleActionInterface::toggleAction();
    ASSERT_EQ(second->actionInterface()->actionNames(), QStringList{toggle});
    // The toggle action ticks the cell's own row, and a second toggle clears it again.
    second->actionInterface()->doAction(toggle);
    EXPECT_TRUE(model.Checked(1));
    EXPECT_TRUE(second->state().checked);
    second->actionInterface()->doAction(toggle);
    EXPECT_FALSE(model.Checked(1));
    // Row 0, ticked earlier, must be left as it was by the toggles on row 1.
    EXPECT_TRUE(model.Checked(0)) << "the action ticked another row";
}

TEST_F(ReportListAccessibleTest, RowsRemovedRenumberTheCells) {
    ASSERT_EQ(Cell(1, 0)->text(QAccessible::Name), "Make:");
    ASSERT_EQ(Cell(2, 0)->text(QAccessible::Name), "Model:");
    model.RemoveRow(0);
    // Fetched after the removal, the cell at row 1 is the former row 2.
    QAccessibleInterface* now = Cell(1, 0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->text(QAccessible::Name), "Model:");
    // The new number follows the same formula: (1+1)*3+0+1 = 7.
    EXPECT_EQ(table->indexOfChild(now), 2 * 3 + 1);
    // Only two data rows remain, so row 2 has no cell.
    EXPECT_EQ(Cell(2, 0), nullptr);
    model.SetChecked(1, true);
    // A tick set after the renumbering shows in that cell's state.
    EXPECT_TRUE(now->state().checked);
}

} // namespace
} // namespace fennaway
