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

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitRowHeight();
    void RowCountChanged(int oldCount, int newCount);
};

} // namespace fennaway
