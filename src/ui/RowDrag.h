#pragma once

#include <QPersistentModelIndex>

namespace fennaway {

class ListModel;

// Which way a row drag scrolls the list, from where the cursor stands in the list's viewport:
// within one row height of its top edge scrolls up, within one row height of its bottom edge
// scrolls down. Measured against the viewport, so the list's place on the screen plays no part.
// In a viewport lower than two rows the bands overlap and both hold.
struct DragScroll {
    bool up = false;
    bool down = false;
};
DragScroll DragScrollBands(int cursorY, int viewportHeight, int rowHeight);

// What one drag step did: the row to select (it now holds the dragged path) and the row to
// make visible. Both -1 when nothing was swapped.
struct RowDragStep {
    int selectRow = -1;
    int revealRow = -1;
};

// One step of a row drag over `hoverRow` (-1 where no row is under the cursor). The texts
// move, not the rows: the dragged row's text and the hovered row's text trade places, and
// `dragged` follows its text to the hovered row. Equal texts are never swapped, and a
// reference to a row that no longer exists does nothing.
RowDragStep DragRowOver(ListModel& model, QPersistentModelIndex& dragged, int hoverRow,
                        DragScroll scroll);

} // namespace fennaway
