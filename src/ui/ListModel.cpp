/*
 * Table model whose cells hold UTF-8 text as spans (offset, length) into one shared text pool. The
 * cells lie in a flat chunked array, `stride_` spans per row, with one tick per row beside it.
 * Appended rows reach views in one batch at the next turn of the event loop, so `shown_` may lag
 * Size(); rowCount reports `shown_`, and change signals for rows not yet shown are dropped. Text
 * replaced by longer text leaves its old bytes as garbage, which compaction reclaims. The public
 * accessors throw out_of_range on a bad row or column.
 */
#include "ui/ListModel.h"

#include "ui/RowBlock.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace fennaway {

namespace {

// Shared so that a change signal costs no allocation: a run emits one per appended row.
const QList<int>& DisplayRoles() {
    // Built once, on first use, and shared by every signal.
    static const QList<int> roles{Qt::DisplayRole};
    return roles;
}

const QList<int>& CheckRoles() {
    static const QList<int> roles{Qt::CheckStateRole};
    return roles;
}

[[noreturn]] void ThrowOutOfRange() {
    throw std::out_of_range("Index out of bounds");
}

} // namespace

ListModel::ListModel(bool checkable, QObject* parent)
    : QAbstractTableModel(parent), checkable_(checkable) {}

// Every stored row is valid here, whether shown yet or not.
void ListModel::CheckRow(int row) const {
    if (row < 0 || row >= Size()) {
        ThrowOutOfRange();
    }
}

void ListModel::CheckColumn(int column) const {
    if (column < 0 || column >= Columns()) {
        ThrowOutOfRange();
    }
}

QString ListModel::TextOf(const Span& span) const {
    // An empty span never reads the pool; its offset means nothing.
    if (span.length == 0) {
        return {};
    }
    return QString::fromUtf8(pool_.At(span), static_cast<qsizetype>(span.length));
}

// Text no longer than the old one is written over it in place; longer text gets new room at the
// end of the pool. Example: "abcdef" replaced by "abc" adds 3 to the garbage and leaves a length
// of 3.
void ListModel::Store(Span& span, std::string_view utf8) {
    const std::size_t length = utf8.size();
    const char* units = utf8.data();
    if (length <= span.length) {
        // Rewrites in place; the tail of the old text becomes garbage.
        if (length != 0) {
            std::copy(units, units + length, pool_.At(span));
        }
        garbage_ += span.length - length;
        span.length = static_cast<std::uint32_t>(length);
        return;
    }
    garbage_ += span.length;
    // The span is emptied before a compaction, so the dead text is not copied along and the cell
    // stays empty if compaction throws.
    span = {};
    // Compaction runs when the pool lacks room, or when garbage exceeds both 4096 bytes and half
    // of what is stored.
    if (!pool_.HasRoomFor(length) || (garbage_ > 4096 && garbage_ > pool_.Stored() / 2)) {
        CompactPool(length);
    }
    span = pool_.Add(units, length);
}

// Copies each non-empty cell's text, in cell order, into a fresh pool, so that only live text
// remains. The length_error is thrown only after every span points into the new pool, so the model
// stays usable.
void ListModel::CompactPool(std::size_t extraRoom) {
    TextPool packed;
    for (std::size_t at = 0; at < cells_.size(); ++at) {
        Span& span = cells_[at];
        if (span.length != 0) {
            span = packed.Add(pool_.At(span), span.length);
        }
    }
    pool_.Swap(packed);
    garbage_ = 0;
    if (!pool_.HasRoomFor(extraRoom)) {
        throw std::length_error("The list holds too much text.");
    }
}

void ListModel::AddColumn(const QString& caption) {
    const int column = Columns();
    beginInsertColumns({}, column, column);
    columns_.push_back({caption});
    // Rebuilt with the wider stride, each row's old cells copied to the start of its new row.
    // Example: 3 rows at stride 1 and a second column give 6 spans, row r starting at 2r, with
    // each new cell empty.
    if (columns_.size() > stride_) {
        // Rows added before this column get an empty cell for it.
        const std::size_t rows = checked_.size();
        ChunkedArray<Span> widened;
        widened.GrowBy(rows * columns_.size());
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < stride_; ++c) {
                widened[r * columns_.size() + c] = cells_[r * stride_ + c];
            }
        }
        cells_.Swap(widened);
        stride_ = columns_.size();
    }
    endInsertColumns();
}

int ListModel::Columns() const {
    return static_cast<int>(columns_.size());
}

QString ListModel::ColumnCaption(int column) const {
    CheckColumn(column);
    return columns_[static_cast<std::size_t>(column)].caption;
}

int ListModel::Size() const {
    return static_cast<int>(checked_.size());
}

int ListModel::AppendRow(const QString& text) {
    return AppendRowUtf8(std::string_view(text.toUtf8()));
}

int ListModel::AppendRowUtf8(std::string_view text) {
    const int row = Size();
    // Rows are numbered by int, so the row at int's maximum is never made.
    if (row == std::numeric_limits<int>::max()) {
        throw std::length_error("The list is full.");
    }
    // The new row's cells start empty, because GrowBy zeroes them.
    cells_.GrowBy(stride_);
    checked_.push_back(false);
    Store(Cell(row, 0), text);
    // One queued call serves every append until it runs: a loop of 1000 appends gives views a
    // single insertion.
    if (!showQueued_) {
        showQueued_ = true;
        QMetaObject::invokeMethod(this, &ListModel::ShowPendingRows, Qt::QueuedConnection);
    }
    return row;
}

int ListModel::AppendRowUtf8(std::string_view text, std::string_view subItem) {
    // Column 1 is checked before the row is added, so a failure adds nothing.
    CheckColumn(1);
    const int row = AppendRowUtf8(text);
    Store(Cell(row, 1), subItem);
    return row;
}

// The block's whole pool is adopted. Its spans count from that pool's start, so each non-empty
// span is moved by `base`, the place where the adopted text begins. Only column 0 is filled from
// the block, and the block is left empty.
int ListModel::AppendRows(RowBlock&& block) {
    const int first = Size();
    const std::size_t count = block.Size();
    if (count == 0) {
        return first;
    }
    // Written as a subtraction so that the check itself cannot overflow.
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max() - first)) {
        throw std::length_error("The list is full.");
    }
    const std::size_t base = pool_.Adopt(std::move(block.pool_));
    cells_.GrowBy(count * stride_);
    for (std::size_t i = 0; i < count; ++i) {
        Span span = block.spans_[i];
        if (span.length != 0) {
            span.offset += static_cast<std::uint32_t>(base);
        }
        Cell(first + static_cast<int>(i), 0) = span;
    }
    checked_.resize(checked_.size() + count, false);
    std::vector<Span>().swap(block.spans_);
    if (!showQueued_) {
        showQueued_ = true;
        QMetaObject::invokeMethod(this, &ListModel::ShowPendingRows, Qt::QueuedConnection);
    }
    return first;
}

// Announces rows `shown_` to Size() - 1 in one insertion. It is also called directly before
// removals and RowRef, so that views know every row those refer to. A queued call that runs after
// a direct one finds nothing left to show.
void ListModel::ShowPendingRows() {
    showQueued_ = false;
    if (shown_ >= Size()) {
        return;
    }
    beginInsertRows({}, shown_, Size() - 1);
    shown_ = Size();
    endInsertRows();
}

void ListModel::EmitChanged(int row, int column, const QList<int>& roles) {
    if (row < shown_) { // rows not shown yet are read in full when they are
        const QModelIndex at = createIndex(row, column);
        emit dataChanged(at, at, roles);
    }
}

QString ListModel::Text(int row) const {
    CheckRow(row);
    return TextOf(Cell(row, 0));
}

void ListModel::SetText(int row, const QString& text) {
    CheckRow(row);
    Store(Cell(row, 0), text);
    EmitChanged(row, 0, DisplayRoles());
}

std::string_view ListModel::CellUtf8(int row, int column) const {
    CheckRow(row);
    // Column 0 is read without checking Columns(), as the appends write it without that check.
    if (column != 0) {
        CheckColumn(column);
    }
    const Span& span = Cell(row, column);
    // The view points into the pool, so it holds only until the pool next changes.
    return span.length == 0 ? std::string_view() : std::string_view(pool_.At(span), span.length);
}

QString ListModel::SubItem(int row, int k) const {
    CheckRow(row);
    // Sub-items start at column 1; column 0 is read through Text.
    if (k < 1) {
        ThrowOutOfRange();
    }
    CheckColumn(k);
    return TextOf(Cell(row, k));
}

void ListModel::SetSubItem(int row, int k, const QString& text) {
    SetSubItemUtf8(row, k, std::string_view(text.toUtf8()));
}

void ListModel::SetSubItemUtf8(int row, int k, std::string_view text) {
    CheckRow(row);
    if (k < 1) {
        ThrowOutOfRange();
    }
    CheckColumn(k);
    Store(Cell(row, k), text);
    EmitChanged(row, k, DisplayRoles());
}

bool ListModel::Checked(int row) const {
    CheckRow(row);
    return checked_[static_cast<std::size_t>(row)];
}

void ListModel::SetChecked(int row, bool checked) {
    CheckRow(row);
    checked_[static_cast<std::size_t>(row)] = checked;
    EmitChanged(row, 0, CheckRoles());
}

// Both ends are included. Every row in the range is ticked, shown or not, but only the shown part
// is announced.
void ListModel::SetCheckedRange(int first, int last, bool checked) {
    if (first > last) {
        return;
    }
    CheckRow(first);
    CheckRow(last);
    std::fill(checked_.begin() + first, checked_.begin() + last + 1, checked);
    EmitCheckedChanged(first, last);
}

int ListModel::SetCheckedWhereText(std::string_view text, bool checked) {
    int first = -1;
    int last = -1;
    int count = 0;
    for (int row = 0; row < Size(); ++row) {
        const Span& span = Cell(row, 0);
        // Lengths are compared first; an empty `text` matches the empty cells without reading the
        // pool.
        if (span.length == text.size() &&
            (span.length == 0 || std::string_view(pool_.At(span), span.length) == text)) {
            checked_[static_cast<std::size_t>(row)] = checked;
            ++count;
            // One signal covers the first to the last shown match, so it may include unmatched
            // rows between them. The returned count includes rows not shown yet.
            if (row < shown_) {
                first = first < 0 ? row : first;
                last = row;
            }
        }
    }
    if (first >= 0) {
        EmitCheckedChanged(first, last);
    }
    return count;
}

void ListModel::EmitCheckedChanged(int first, int last) {
    // Rows not shown yet are clipped off; a range wholly beyond them sends nothing.
    last = std::min(last, shown_ - 1);
    if (first <= last) {
        emit dataChanged(createIndex(first, 0), createIndex(last, 0), CheckRoles());
    }
}

void ListModel::RemoveRow(int row) {
    CheckRow(row);
    // Pending rows are shown first so that the removed row is one the views know of.
    ShowPendingRows();
    beginRemoveRows({}, row, row);
    const std::size_t first = CellAt(row, 0);
    for (std::size_t at = first; at < first + stride_; ++at) {
        // The removed row's text stays in the pool as garbage.
        garbage_ += cells_[at].length;
    }
    cells_.Erase(first, stride_);
    checked_.erase(checked_.begin() + row);
    // Once no cells remain, the pool is emptied outright instead of being counted as garbage.
    if (cells_.empty()) {
        pool_.Clear();
        garbage_ = 0;
    }
    shown_ = Size();
    endRemoveRows();
}

void ListModel::Clear() {
    if (Size() == 0) {
        return;
    }
    // A removal, not a model reset, so views keep their column widths.
    ShowPendingRows();
    beginRemoveRows({}, 0, Size() - 1);
    cells_.Release();
    std::vector<bool>().swap(checked_);
    pool_.Clear();
    garbage_ = 0;
    shown_ = 0;
    endRemoveRows();
}

QPersistentModelIndex ListModel::RowRef(int row) {
    CheckRow(row);
    // A persistent index needs a row the views know of. Its row follows later removals, and
    // PositionOf gives -1 once the row itself is gone.
    ShowPendingRows();
    return QPersistentModelIndex(createIndex(row, 0));
}

int ListModel::PositionOf(const QPersistentModelIndex& ref) {
    return ref.isValid() ? ref.row() : -1;
}

int ListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the root has rows, and only the shown ones.
    return parent.isValid() ? 0 : shown_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return TextOf(Cell(index.row(), index.column()));
    }
    // Tick state is offered only in column 0, and only by a checkable model.
    if (role == Qt::CheckStateRole && checkable_ && index.column() == 0) {
        return checked_[static_cast<std::size_t>(index.row())] ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkable_ || index.column() != 0 ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return false;
    }
    // Any value other than Checked, PartiallyChecked included, unticks the row.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (checkable_ && index.column() == 0) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers with a valid section have captions here; any other header comes from
    // the base class.
    if (orientation == Qt::Horizontal && section >= 0 && section < Columns()) {
        const Column& column = columns_[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole) {
            return column.caption;
        }
        return {};
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace fennaway
