#pragma once

class QDialog;

namespace fennaway {

// Runs `box` until it is answered or closed and returns its result, as QDialog::exec() does,
// but modal to the user only. Qt's own modality makes the window manager's close request of
// the window behind the box vanish (natively on Wayland there is no native event left to catch
// it), and a run over thousands of unreadable files brings one box after another: the window
// must still close. So the box is shown without Qt's modality, and while it is up a gate eats
// every input event meant for other windows, sends the keyboard back to the box, and lets the
// close request through.
int ExecBox(QDialog& box);

// The innermost box ExecBox is running now, or nullptr.
QDialog* OpenBox();

} // namespace fennaway
