#pragma once

#include <QByteArray>

#include <functional>

namespace fennaway {

// On X11 the clipboard's text lives in the program that copied it. A clipboard manager keeps
// it once its owner ends, but only when the owner hands it over (the manager's SAVE_TARGETS)
// before it goes. This does the hand-over for `utf8` on the display `display` (null: the
// DISPLAY of the environment) through a connection of its own, so no event of the program is
// handled meanwhile. `managerFound` runs once a manager is known to be there, before the
// wait. `ownsClipboard`, when given, is asked whether the clipboard's owner window (an X
// resource id) is still ours; when it is not, nothing is handed over, so a text copied since
// in another program is never replaced. Gives up after `timeoutMs`; true when the manager
// confirmed that it keeps the text.
bool HandClipboardTextToManager(const char* display, const QByteArray& utf8,
                                const std::function<bool(unsigned owner)>& ownsClipboard,
                                const std::function<void()>& managerFound, int timeoutMs);

// Where no manager keeps the text: owns the clipboard with `utf8` through a connection of its
// own and serves it to every program that pastes, until another program takes the clipboard
// or the display goes. `owning` runs once the clipboard is ours. False when it could not be
// taken.
bool ServeClipboardText(const char* display, const QByteArray& utf8,
                        const std::function<void()>& owning);

} // namespace fennaway
