#include "platform/Clipboard.h"

#include "platform/ClipboardHandOver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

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

void QtClipboard::KeepAfterExit(const std::function<void()>& beforeWait) {
    constexpr int kWaitMs = 5000;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || !clipboard->ownsClipboard())
        return;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard); // the text we placed
    if (data == nullptr || !data->hasText())
        return;
    const QByteArray text = data->text().toUtf8();
    std::function<bool(unsigned)> ours;
#if QT_CONFIG(xcb)
    // Qt may not yet have heard that another program took the clipboard: the owner window
    // must be one that Qt's own connection made (its ids share the connection's base).
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        const xcb_setup_t* setup = xcb_get_setup(x11->connection());
        ours = [base = setup->resource_id_base, mask = setup->resource_id_mask](unsigned owner) {
            return (owner & ~mask) == base;
        };
    }
#endif
    if (!ours)
        return;
    HandClipboardTextToManager(
        nullptr, text, ours,
        [&] {
            if (beforeWait)
                beforeWait();
#if QT_CONFIG(xcb)
            // What the window asked of the display (to be hidden) is done before the manager
            // is asked anything: a flush alone sends it, but the server may still serve the
            // manager's connection first. A round trip waits until it has been carried out.
            if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
                xcb_connection_t* qt = x11->connection();
                std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
            }
#endif
        },
        kWaitMs);
}

} // namespace fennaway
