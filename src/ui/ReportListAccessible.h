#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QMetaObject>
#include <QModelIndex>

class QAbstractItemModel;
class QTableView;

namespace fennaway {

// A report list as screen readers see it: a table whose children are laid out as Qt's own
// table views number them in their focus and selection events (a corner, the column headers,
// then each row's header and cells), so that those events still point at the right cell.
// Unlike Qt's own, a cell that holds a tick box is a check box, whose checked state is
// announced when its tick changes.
class ReportListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ReportListAccessible(QTableView* view);
    ~ReportListAccessible() override;

    QTableView* view() const;
    int childIndexOf(const QModelIndex& index) const;

    // QAccessibleInterface
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    void WatchModel();
    void AnnounceTicks(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void ForgetChildren();

    // Children a client has asked for, by child index: only these are announced, so ticking
    // a million rows at once costs nothing where nobody looked at them.
    mutable QHash<int, QAccessible::Id> children_;
    QAbstractItemModel* watched_ = nullptr;
    QMetaObject::Connection ticks_;
};

} // namespace fennaway
