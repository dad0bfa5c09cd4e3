/*
 * Maps the cursor to scroll bands and performs one drag step: the dragged and hovered rows trade
 * texts, and the caller learns which row to select and which to reveal.
 */
#include "ui/RowDrag.h"

#include "ui/ListModel.h"

namespace fennaway {

DragScroll DragScrollBands(int cursorY, int viewportHeight, int rowHeight) {
    return {cursorY < rowHeight, cursorY >= viewportHeight - rowHeight};
}

RowDragStep DragRowOver(ListModel& model, QPersistentModelIndex& dragged, int hoverRow,
                        DragScroll scroll) {
    const int draggedRow = ListModel::PositionOf(dragged);
    if (draggedRow < 0 || hoverRow < 0 || hoverRow >= model.Size())
        return {};
    const QString kept = model.Text(draggedRow);
    const QString hovered = model.Text(hoverRow);
    if (hovered == kept) // also the dragged row itself
        return {};
    model.SetText(draggedRow, hovered);
    model.SetText(hoverRow, kept);
    dragged = model.RowRef(hoverRow);

    RowDragStep step;
    step.selectRow = hoverRow;
    // The row beyond the hovered one is revealed, so each step at an edge brings one more row into
    // sight; no row is revealed past the first or last.
    if (scroll.up && hoverRow > 0)
        step.revealRow = hoverRow - 1;
    else if (scroll.down && hoverRow + 1 < model.Size())
        step.revealRow = hoverRow + 1;
    return step;
}

} // namespace fennaway
