/*
 * Finds one photo's block in the results list. A row whose first cell is kFileRowTag starts a
 * block, found by walking up from the given row, and the block ends just before the next such row.
 */
#include "results/PhotoRows.h"

#include "rows/ResultRows.h"
#include "ui/ListModel.h"

namespace fennaway {
namespace {

bool IsFileRow(const ListModel& results, int row) {
    return results.CellUtf8(row, 0) == kFileRowTag;
}

} // namespace

std::optional<PhotoRows> PhotoRowsAt(const ListModel& results, int row) {
    if (row < 0 || row >= results.Size())
        return std::nullopt;
    int fileRow = row;
    while (fileRow >= 0 && !IsFileRow(results, fileRow))
        --fileRow;
    if (fileRow < 0)
        return std::nullopt;
    int lastRow = fileRow;
    while (lastRow + 1 < results.Size() && !IsFileRow(results, lastRow + 1))
        ++lastRow;
    return PhotoRows{fileRow, lastRow, results.SubItem(fileRow, 1)};
}

} // namespace fennaway
