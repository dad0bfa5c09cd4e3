#include "ui/ReportListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>

namespace fennaway {

ReportListView::ReportListView(QWidget* parent) : QTableView(parent) {
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FitRowHeight();
    // Rows appended below the visible ones need new scroll bar ranges, not the full layout and
    // repaint of every visible cell that the table view does for any change of the row count.
    disconnect(verticalHeader(), &QHeaderView::sectionCountChanged, this, nullptr);
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
            &ReportListView::RowCountChanged);
}

void ReportListView::RowCountChanged(int oldCount, int newCount) {
    const int lastVisible = rowAt(viewport()->height() - 1);
    if (newCount > oldCount && lastVisible >= 0 && lastVisible < oldCount) {
        updateGeometries();
        return;
    }
    rowCountChanged(oldCount, newCount);
}

void ReportListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitRowHeight();
    QTableView::changeEvent(event);
}

void ReportListView::SetRowsMovedByHandlers(bool on) {
    rowsMovedByHandlers_ = on;
    // Scrolling by whole rows leaves the last row partly hidden under a bottom edge that
    // does not fall between two rows; showing the next row then takes two rows' scroll.
    setVerticalScrollMode(on ? QAbstractItemView::ScrollPerPixel
                             : QAbstractItemView::ScrollPerItem);
}

int ReportListView::SelectedRow() const {
    if (selectionModel() == nullptr)
        return -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ReportListView::SelectRow(int row) {
    if (model() == nullptr || selectionModel() == nullptr)
        return;
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false); // a current row that changes scrolls to itself otherwise
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    setAutoScroll(autoScroll);
}

void ReportListView::RevealRow(int row) {
    if (model() == nullptr)
        return;
    const int sideways = horizontalScrollBar()->value();
    scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(sideways);
}

int ReportListView::RowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

void ReportListView::mousePressEvent(QMouseEvent* event) {
    if (!rowsMovedByHandlers_) {
        QTableView::mousePressEvent(event);
        return;
    }
    // The view scrolls to a pressed row a moment after the press; during a row drag only the
    // handlers scroll.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    QTableView::mousePressEvent(event);
    setAutoScroll(autoScroll);
}

void ReportListView::mouseMoveEvent(QMouseEvent* event) {
    // With a button held the view would select the row under the mouse, scroll at the edges
    // or start a drag of its own.
    if (rowsMovedByHandlers_ && event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

QItemSelectionModel::SelectionFlags ReportListView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const {
    // The first click of a double-click on empty space would clear the row that the
    // double-click removes.
    if (rowsMovedByHandlers_ && !index.isValid() && event != nullptr &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseMove))
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

// Every row has the same height, taken from the font, as a report list has.
void ReportListView::FitRowHeight() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height());
}

} // namespace fennaway
