#pragma once

namespace fennaway {

// Installs, once, what screen readers are told of beyond Qt's defaults: a top-level plain
// widget is a window (a "frame" on AT-SPI, not a "filler"), and a report list's tick cells are
// check boxes whose state follows their tick, announced when it changes.
void InstallAccessibleInterfaces();

} // namespace fennaway
