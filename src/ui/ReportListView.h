#pragma once

#include <QTableView>

namespace fennaway {

// A report-style list: one line per row, column captions, no grid and no row numbers.
// A table view, because it takes appended rows in constant time; a tree view lays out every
// row again after each append, which makes a long run slower as its list grows.
class ReportListView : public QTableView {
    Q_OBJECT
public:
    explicit ReportListView(QWidget* parent = nullptr);

    // For a list whose rows the window's handlers move with the mouse: the view itself then
    // neither selects nor scrolls while a button is held, a press does not scroll either, and
    // a press on empty space keeps the selected row. The keyboard still keeps the current row
    // in sight. Such a list scrolls by pixels: a row made visible at an edge ends flush with
    // it, so each scroll of a drag reveals one row, whatever the viewport's height.
    void SetRowsMovedByHandlers(bool on);

    // The selected row, or -1.
    int SelectedRow() const;
    // Selects `row` and makes it current, without scrolling.
    void SelectRow(int row);
    // Scrolls up or down as far as needed to show `row`; the sideways scroll stays.
    void RevealRow(int row);
    int RowHeight() const;

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void FitRowHeight();
    void RowCountChanged(int oldCount, int newCount);

    bool rowsMovedByHandlers_ = false;
};

} // namespace fennaway
