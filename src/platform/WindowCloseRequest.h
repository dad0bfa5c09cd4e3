#pragma once

#include <QByteArray>

namespace fennaway {

// True when a native event (as QWidget::nativeEvent hands it over) is the window manager's
// request to close the window: the close box, Alt+F4. X11 only; false elsewhere.
bool IsWindowCloseRequest(const QByteArray& eventType, const void* message);

} // namespace fennaway
