#pragma once

class QAbstractButton;
class QAbstractItemView;

namespace fennaway {

// Return and Enter press the button that has the focus, as Space does: on the desktop the
// program came from, Enter presses the focused button.
void PressOnReturn(QAbstractButton& button);

// Space ticks or unticks the current row's tick box, whichever column the current cell is
// in; the item view alone ticks only from the column that holds the box.
void TickOnSpace(QAbstractItemView& view);

} // namespace fennaway
