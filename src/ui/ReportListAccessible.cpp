/*
 * Presents a QTableView to assistive technology as a table whose children are numbered row by row,
 * with one extra leading row and column: child 0 is the corner, children 1 to C are the column
 * headers, and each later group of C+1 holds a row header and then that row's cells. Children are
 * made only when child() is asked for them, registered with QAccessible, and cached by number in
 * children_. A cached cell holds a persistent model index, so it is dropped and remade once it no
 * longer sits at its number. Structural model changes empty the cache, and a dataChanged
 * connection sends checked-state events for cached tick-box cells.
 */
#include "ui/ReportListAccessible.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

namespace fennaway {
namespace {

// What a header and a cell share: a leaf of the list's table, without an object of its own.
class ViewLeafAccessible : public QAccessibleInterface {
public:
    // view_ is a QPointer, so it reads as null once the table view is destroyed; isValid and
    // window test it before use.
    explicit ViewLeafAccessible(QTableView* view) : view_(view) {}

    // Leaves have no QObject of their own; their place in the tree comes only from parent(), the
    // view's accessible interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    QPointer<QTableView> view_;
};

// A column header, a row header (hidden in our lists, but numbered among the children all
// the same) or the corner between them.
class HeaderAccessible : public ViewLeafAccessible {
public:
    HeaderAccessible(QTableView* view, Qt::Orientation orientation, int section)
        : ViewLeafAccessible(view), orientation_(orientation), section_(section) {}

    Qt::Orientation orientation() const { return orientation_; }
    int section() const { return section_; }

    bool isValid() const override { return view_ && view_->model(); }

    QAccessible::Role role() const override {
        // A negative section marks the corner, child 0, which has no name and is always reported
        // invisible.
        if (section_ < 0)
            return QAccessible::Pane;
        return orientation_ == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || section_ < 0 || !isValid())
            return {};
        return view_->model()->headerData(section_, orientation_, Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State state;
        const QHeaderView* header = this->header();
        state.invisible = section_ < 0 || !header || !header->isVisible();
        return state;
    }
    QRect rect() const override {
        const QHeaderView* header = this->header();
        if (section_ < 0 || !header || !header->isVisible())
            return {};
        // sectionViewportPosition is relative to the header's viewport, so the local rectangle is
        // moved by that viewport's screen origin; a hidden header or the corner gives an empty
        // rectangle.
        const int start = header->sectionViewportPosition(section_);
        const int size = header->sectionSize(section_);
        const QRect local = orientation_ == Qt::Horizontal ? QRect(start, 0, size, header->height())
                                                           : QRect(0, start, header->width(), size);
        return local.translated(header->viewport()->mapToGlobal(QPoint(0, 0)));
    }

private:
    QHeaderView* header() const {
        if (!view_)
            return nullptr;
        return orientation_ == Qt::Horizontal ? view_->horizontalHeader() : view_->verticalHeader();
    }

    Qt::Orientation orientation_;
    int section_;
};

// A cell; one that holds a tick box is a check box that Space or its action ticks.
class CellAccessible : public ViewLeafAccessible,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    CellAccessible(QTableView* view, const QModelIndex& index)
        : ViewLeafAccessible(view), index_(index) {}

    const QPersistentModelIndex& index() const { return index_; }

    // The persistent index turns invalid when its row is removed; from then on the cell has no
    // text, an empty state and an empty rectangle.
    bool isValid() const override { return view_ && index_.isValid(); }

    QAccessible::Role role() const override {
        return isCheckable() ? QAccessible::CheckBox : QAccessible::Cell;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        return index_.data(Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        const Qt::ItemFlags flags = index_.flags();
        state.selectable = flags.testFlag(Qt::ItemIsSelectable);
        state.selected = isSelected();
        state.focusable = true;
        // Focused only while the view holds keyboard focus and its current index is this cell's
        // present position.
        state.focused = view_->hasFocus() && view_->currentIndex() == QModelIndex(index_);
        // A cell scrolled out of sight is reported invisible, because its visual rectangle no
        // longer meets the viewport's.
        state.invisible = !view_->viewport()->rect().intersects(view_->visualRect(index_));
        if (flags.testFlag(Qt::ItemIsUserCheckable)) {
            state.checkable = true;
            // Only Qt::Checked counts, so a partially checked cell reads as unchecked.
            state.checked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return state;
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        return view_->visualRect(index_).translated(view_->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override {
        return isValid() && view_->selectionModel() && view_->selectionModel()->isSelected(index_);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        // Only a parent with a table interface is asked; under the table's numbering, the header
        // of column 2 is child 3.
        QAccessibleTableInterface* table = parent() ? parent()->tableInterface() : nullptr;
        if (!table || !isValid())
            return {};
        // The column headers are the children right after the corner.
        return {parent()->child(index_.column() + 1)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return index_.column(); }
    int rowIndex() const override { return index_.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface
    QStringList actionNames() const override {
        if (isCheckable())
            return {toggleAction()};
        return {};
    }
    void doAction(const QString& name) override {
        if (name != toggleAction() || !isCheckable())
            return;
        // The opposite state is written through the model's setData, so the model decides whether
        // the tick changes and signals it; a partially checked cell is set to checked.
        const bool checked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        view_->model()->setData(index_, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == toggleAction() && isCheckable())
            return {QStringLiteral("Space")};
        return {};
    }

private:
    bool isCheckable() const {
        return isValid() && index_.flags().testFlag(Qt::ItemIsUserCheckable);
    }

    QPersistentModelIndex index_;
};

} // namespace

// The model is followed from the start, so tick changes are announced before any model reset
// arrives.
ReportListAccessible::ReportListAccessible(QTableView* view)
    : QAccessibleWidget(view, QAccessible::Table) {
    WatchModel();
}

ReportListAccessible::~ReportListAccessible() {
    // The connection's lambda captures this and is tied to the view, which can outlive this
    // interface, so it is cut first.
    QObject::disconnect(ticks_);
    // Deletes, through QAccessible's registry, every child interface this table registered.
    ForgetChildren();
}

QTableView* ReportListAccessible::view() const {
    // The constructor only accepts a QTableView, so the static_cast holds.
    return static_cast<QTableView*>(widget());
}

int ReportListAccessible::childIndexOf(const QModelIndex& index) const {
    // Row and column are shifted by one to leave room for the header row and column; with 3
    // columns the stride is 4, so cell (0, 0) is child 5 and cell (2, 1) is child 3*4+2 = 14.
    return (index.row() + 1) * (columnCount() + 1) + index.column() + 1;
}

int ReportListAccessible::childCount() const {
    // With 10 rows of 3 columns: 11*4 = 44 children; with no model, 1*1 = 1, the corner alone.
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface* ReportListAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    const int stride = columnCount() + 1;
    // The inverse of childIndexOf: with stride 4, child 14 gives row 2 and column 1, child 0 gives
    // -1, -1 (the corner), and child 4 gives row 0, column -1 (row 0's header).
    const int row = index / stride - 1;
    const int column = index % stride - 1;
    if (const auto found = children_.constFind(index); found != children_.constEnd()) {
        QAccessibleInterface* known = QAccessible::accessibleInterface(found.value());
        // A cell follows its row when rows above it come or go; its old number is then free.
        const auto* cell = dynamic_cast<const CellAccessible*>(known);
        // Headers are kept as they are; a cell is kept only while its persistent index still sits
        // at this number, otherwise its interface is deleted and a fresh cell is made here.
        if (!cell || (cell->index().row() == row && cell->index().column() == column))
            return known;
        QAccessible::deleteAccessibleInterface(found.value());
        children_.remove(index);
    }
    QAccessibleInterface* made = nullptr;
    // A negative row gives the corner (section -1) or a column header; a negative column with a
    // real row gives that row's header.
    if (row < 0)
        made = new HeaderAccessible(view(), Qt::Horizontal, column);
    else if (column < 0)
        made = new HeaderAccessible(view(), Qt::Vertical, row);
    else
        made = new CellAccessible(view(), view()->model()->index(row, column));
    // The registry owns the new interface and only its id is cached; it lives until ForgetChildren
    // or a replacement above deletes it.
    children_.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

int ReportListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // A cell's number follows its current position, not the one it was made at; a cell whose row
    // is gone has no number.
    if (const auto* cell = dynamic_cast<const CellAccessible*>(child)) {
        return cell->index().isValid() ? childIndexOf(cell->index()) : -1;
    }
    if (const auto* header = dynamic_cast<const HeaderAccessible*>(child)) {
        // Headers map back by the same numbering: corner 0, column header c at c+1, row header r
        // at (r+1)*(columns+1).
        if (header->section() < 0)
            return 0;
        if (header->orientation() == Qt::Horizontal)
            return header->section() + 1;
        return (header->section() + 1) * (columnCount() + 1);
    }
    return -1;
}

QAccessibleInterface* ReportListAccessible::childAt(int x, int y) const {
    // Points outside every cell give an invalid index and so nullptr; only cells are found this
    // way.
    const QPoint inViewport = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(inViewport);
    return index.isValid() ? child(childIndexOf(index)) : nullptr;
}

void* ReportListAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* ReportListAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return child(childIndexOf(view()->model()->index(row, column)));
}

int ReportListAccessible::columnCount() const {
    // Without a model the table has no rows or columns.
    return view()->model() ? view()->model()->columnCount() : 0;
}

int ReportListAccessible::rowCount() const {
    return view()->model() ? view()->model()->rowCount() : 0;
}

QString ReportListAccessible::columnDescription(int column) const {
    return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString()
                           : QString();
}

QString ReportListAccessible::rowDescription(int row) const {
    return view()->model() ? view()->model()->headerData(row, Qt::Vertical).toString() : QString();
}

int ReportListAccessible::selectedCellCount() const {
    // Counts cells, not rows: one selected row of 3 columns counts 3.
    return view()->selectionModel()
               ? static_cast<int>(view()->selectionModel()->selectedIndexes().size())
               : 0;
}

int ReportListAccessible::selectedRowCount() const {
    return static_cast<int>(selectedRows().size());
}

QList<QAccessibleInterface*> ReportListAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    if (view()->selectionModel()) {
        for (const QModelIndex& index : view()->selectionModel()->selectedIndexes())
            cells.append(child(childIndexOf(index)));
    }
    return cells;
}

QList<int> ReportListAccessible::selectedRows() const {
    QList<int> rows;
    if (view()->selectionModel()) {
        for (const QModelIndex& index : view()->selectionModel()->selectedRows())
            rows.append(index.row());
    }
    return rows;
}

bool ReportListAccessible::isRowSelected(int row) const {
    // Qt's isRowSelected is true only when every column of the row is selected.
    return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, {});
}

bool ReportListAccessible::selectRow(int row) {
    if (row < 0 || row >= rowCount() || !view()->selectionModel())
        return false;
    // ClearAndSelect with Rows replaces the whole selection with every column of this row.
    view()->selectionModel()->select(view()->model()->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect |
                                         QItemSelectionModel::Rows);
    return true;
}

bool ReportListAccessible::unselectRow(int row) {
    if (row < 0 || row >= rowCount() || !view()->selectionModel())
        return false;
    view()->selectionModel()->select(view()->model()->index(row, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

void ReportListAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    // Rows and columns that come and go renumber the children: clients ask again.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        ForgetChildren();
    // Data changes keep the numbering, so the cache survives them; a reset may come with a
    // different model, so WatchModel checks again.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
        WatchModel();
}

void ReportListAccessible::WatchModel() {
    // An unchanged model returns at once, so repeated resets never stack connections.
    if (watched_ == view()->model())
        return;
    QObject::disconnect(ticks_);
    watched_ = view()->model();
    if (!watched_)
        return;
    // With the view as context, Qt drops the connection when the view goes; the destructor drops
    // it when this goes first.
    ticks_ = QObject::connect(watched_, &QAbstractItemModel::dataChanged, view(),
                              [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                     const QList<int>& roles) {
                                  // An empty roles list means any role may have changed, so ticks
                                  // are announced then too.
                                  if (roles.isEmpty() || roles.contains(Qt::CheckStateRole))
                                      AnnounceTicks(topLeft, bottomRight);
                              });
}

void ReportListAccessible::AnnounceTicks(const QModelIndex& topLeft,
                                         const QModelIndex& bottomRight) {
    // Only cached children are visited, so the cost follows the cells a client asked for, not the
    // size of the changed range.
    for (auto it = children_.cbegin(); it != children_.cend(); ++it) {
        auto* cell = dynamic_cast<CellAccessible*>(QAccessible::accessibleInterface(it.value()));
        if (!cell || !cell->index().isValid())
            continue;
        const QModelIndex& index = cell->index();
        if (index.row() < topLeft.row() || index.row() > bottomRight.row() ||
            index.column() < topLeft.column() || index.column() > bottomRight.column() ||
            !index.flags().testFlag(Qt::ItemIsUserCheckable))
            continue;
        // Setting the checked flag marks that flag as changed; clients read the new value from
        // state().
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(cell, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void ReportListAccessible::ForgetChildren() {
    // The ids are copied and the hash emptied before any deletion, so the hash never names a
    // deleted interface.
    const auto ids = children_.values();
    children_.clear();
    for (const QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

} // namespace fennaway
