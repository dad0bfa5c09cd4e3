#pragma once

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <vector>

namespace fennaway {

// The model behind both lists: columns with captions and widths, rows with a text, sub-items
// and (when checkable) a tick box. Positions are 0-based here; a position beyond the row
// count throws std::out_of_range. Row references are QPersistentModelIndex.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(bool checkable, QObject* parent = nullptr);

    void AddColumn(const QString& caption, int widthTwips);
    int ColumnCount() const;
    QString ColumnCaption(int column) const;
    int ColumnWidthTwips(int column) const;
    void SetColumnWidthTwips(int column, int widthTwips);

    int RowCount() const;
    // Appends an unticked row with `text` in column 0 and empty sub-items; returns its position.
    int AppendRow(const QString& text);
    QString Text(int row) const;
    void SetText(int row, const QString& text);
    // Sub-item k (k >= 1) is shown in column k.
    QString SubItem(int row, int k) const;
    void SetSubItem(int row, int k, const QString& text);
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    void RemoveRow(int row);
    void Clear();

    QPersistentModelIndex RowRef(int row) const;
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
    // implementation's choice
};

} // namespace fennaway
