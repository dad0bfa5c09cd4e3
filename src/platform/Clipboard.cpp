#include "platform/Clipboard.h"

#include "platform/ClipboardHandOver.h"
#include "platform/ClipboardKeeper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace fennaway {

bool QtClipboard::Clear() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    clipboard->clear(QClipboard::Clipboard);
    return true;
}

bool QtClipboard::SetText(const QString& text, int format) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || format != 0)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

namespace {

constexpr int kWaitMs = 5000;

#if QT_CONFIG(xcb)
xcb_window_t SelectionOwner(xcb_connection_t* c, const char* selection) {
    auto* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(selection)), selection),
        nullptr);
    const xcb_atom_t name = atom ? atom->atom : XCB_NONE;
    std::free(atom);
    if (name == XCB_NONE)
        return XCB_NONE;
    auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, name), nullptr);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    return owner;
}

// Under a Wayland compositor the X clipboard is the compositor's as soon as it changes: those
// that keep copies (weston, mutter) take the text then and answer a manager's request at
// once, so a hand-over through a window of our own would only replace their copy with one
// that goes with us.
// Newer Xwayland announces itself with the XWAYLAND extension; Debian 12's (22.1) does not, so
// the Wayland session the program was started in tells first.
bool IsXWayland(xcb_connection_t* c) {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        return true;
    constexpr char kName[] = "XWAYLAND";
    auto* reply =
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}
#endif

QString KeeperProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fennaway-clipboard-keeper");
}

} // namespace

void QtClipboard::KeepAfterExit(const std::function<void()>& beforeWait) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || !clipboard->ownsClipboard())
        return;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard); // the text we placed
    if (data == nullptr || !data->hasText())
        return;
    const QByteArray text = data->text().toUtf8();
    const auto hideWindow = [&] {
        if (beforeWait)
            beforeWait();
    };

    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Wayland compositors of the wlroots family keep no copy; wl-copy serves it from the
        // background there, and elsewhere it only takes a copy the compositor already holds.
        const QString wlCopy = QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
        if (wlCopy.isEmpty())
            return;
        hideWindow();
        StartClipboardKeeper(wlCopy, {QStringLiteral("--type"), QStringLiteral("text/plain")}, text,
                             kWaitMs);
        return;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return;
    xcb_connection_t* qt = x11->connection();
    // Qt may not yet have heard that another program took the clipboard: the owner window
    // must be one that Qt's own connection made (its ids share the connection's base).
    const xcb_setup_t* setup = xcb_get_setup(qt);
    const auto ours = [base = setup->resource_id_base, mask = setup->resource_id_mask](
                          unsigned owner) { return (owner & ~mask) == base; };
    // What the window asked of the display (to be hidden) is done before another program is
    // asked anything: a flush alone sends it, but the server may still serve the other's
    // connection first. A round trip waits until it has been carried out.
    const auto hideWindowNow = [&] {
        hideWindow();
        std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
    };
    if (SelectionOwner(qt, "CLIPBOARD_MANAGER") != XCB_NONE) {
        if (!IsXWayland(qt))
            HandClipboardTextToManager(nullptr, text, ours, hideWindowNow, kWaitMs);
        return;
    }
    // No one would keep it: a process of our own serves it once we have gone.
    const xcb_window_t owner = SelectionOwner(qt, "CLIPBOARD");
    if (owner == XCB_NONE || !ours(owner))
        return;
    hideWindowNow();
    StartClipboardKeeper(KeeperProgram(), {}, text, kWaitMs);
#endif
}

} // namespace fennaway
