#pragma once

#include <functional>

class QWidget;

namespace fennaway {

// Calls `reapply` on `window` each time the desktop's palette changes (a switch between
// light and dark while the program runs). Qt resolves the palette roles of a style sheet
// only when the sheet is set, so a skin drawn in palette roles must be set again to follow.
// A failure of `reapply` leaves the window as it was.
void OnDesktopPaletteChange(QWidget& window, std::function<void()> reapply);

} // namespace fennaway
