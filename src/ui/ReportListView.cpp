#include "ui/ReportListView.h"

#include <QEvent>
#include <QHeaderView>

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

// Every row has the same height, taken from the font, as a report list has.
void ReportListView::FitRowHeight() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height());
}

} // namespace fennaway
