#pragma once

#include "ui/ChunkedArray.h"
#include "ui/TextPool.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace fennaway {

class RowBlock;

// The model behind both lists: columns with captions, rows with a text, sub-items
// and (when checkable) a tick box. Positions are 0-based here; a position beyond the row
// count throws std::out_of_range. Row references are QPersistentModelIndex.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(bool checkable, QObject* parent = nullptr);

    // Widths are the views' business: the model holds captions only.
    void AddColumn(const QString& caption);
    // How many columns and rows the list holds; Qt's rowCount() answers the rows the views
    // have been told of so far.
    int Columns() const;
    QString ColumnCaption(int column) const;

    int Size() const;
    // Appends an unticked row with `text` in column 0 and empty sub-items; returns its position.
    int AppendRow(const QString& text);
    // The same for UTF-8 text, which the list keeps as it comes (a run appends its rows so).
    int AppendRowUtf8(std::string_view text);
    // The same with `subItem` as sub-item 1, in one call (a run adds its Tag and Value so).
    int AppendRowUtf8(std::string_view text, std::string_view subItem);
    // Appends the rows of `block` in its order, taking its texts without copying them; returns
    // the position of the first. Views learn of them as of rows appended one by one.
    int AppendRows(RowBlock&& block);
    QString Text(int row) const;
    void SetText(int row, const QString& text);
    // Sub-item k (k >= 1) is shown in column k.
    QString SubItem(int row, int k) const;
    void SetSubItem(int row, int k, const QString& text);
    void SetSubItemUtf8(int row, int k, std::string_view text);
    // A cell's text as the list keeps it, in UTF-8: column 0 is the row's text, column k its
    // sub-item k. The view is good until the list next changes.
    std::string_view CellUtf8(int row, int column) const;
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    // Ticks or unticks rows `first` to `last` (inclusive). Views hear of it in one change
    // signal, so ticking a million rows costs one repaint, not one per row.
    void SetCheckedRange(int first, int last, bool checked);
    // The same for every row whose text (column 0) equals `text`; returns how many there are.
    int SetCheckedWhereText(std::string_view text, bool checked);
    void RemoveRow(int row);
    void Clear();

    // Views learn of appended rows in one batch per turn of the event loop (telling them of
    // each row alone costs more than reading a photo); this tells them now.
    void ShowPendingRows();

    QPersistentModelIndex RowRef(int row);
    // -1 when the referenced row no longer exists.
    static int PositionOf(const QPersistentModelIndex& ref);

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // A cell's text, as UTF-8, inside pool_. All texts share one pool, so a row costs a few
    // words, and most texts take a byte a character.
    using Span = TextPool::Span;
    struct Column {
        QString caption;
    };

    void EmitChanged(int row, int column, const QList<int>& roles);
    void EmitCheckedChanged(int first, int last);

    void CheckRow(int row) const;
    void CheckColumn(int column) const;
    Span& Cell(int row, int column) { return cells_[CellAt(row, column)]; }
    const Span& Cell(int row, int column) const { return cells_[CellAt(row, column)]; }
    std::size_t CellAt(int row, int column) const {
        return static_cast<std::size_t>(row) * stride_ + static_cast<std::size_t>(column);
    }
    QString TextOf(const Span& span) const;
    void Store(Span& span, std::string_view utf8);
    void Store(Span& span, const QString& text) { Store(span, std::string_view(text.toUtf8())); }
    void CompactPool(std::size_t extraRoom);

    bool checkable_;
    std::vector<Column> columns_;
    std::size_t stride_ = 1; // cells per row: at least 1, else the column count
    ChunkedArray<Span> cells_;
    std::vector<bool> checked_;
    TextPool pool_;
    std::size_t garbage_ = 0; // pool units no longer referenced by any cell
    int shown_ = 0;           // rows the views have been told of
    bool showQueued_ = false;
};

} // namespace fennaway
