/*
 * Picks out the X11 window manager's close request among native events: a 32-bit ClientMessage
 * whose type is WM_PROTOCOLS and whose first word is WM_DELETE_WINDOW. Both atoms are looked up
 * once, through the application's X11 connection.
 */
#include "platform/WindowCloseRequest.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace fennaway {
namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    // A failed lookup gives no atom, which matches no message; free accepts a null reply.
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

bool IsWindowCloseRequest(const QByteArray& eventType, const void* message) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, as the window manager sends this
    // one.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // Asked once: the names stand for the same atoms as long as the display connection lives.
    static const xcb_atom_t protocols = InternAtom(x11->connection(), "WM_PROTOCOLS");
    static const xcb_atom_t deleteWindow = InternAtom(x11->connection(), "WM_DELETE_WINDOW");
    return client->format == 32 && client->type == protocols &&
           client->data.data32[0] == deleteWindow;
}

} // namespace fennaway
