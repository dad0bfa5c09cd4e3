#pragma once

// What a window manager sends when a window's close box is pressed, for the tests and stand-ins
// that play the window manager. Written against xcb alone, so that it never shares code with
// the program's own handling of the request.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fennaway::testing {

// Sends WM_DELETE_WINDOW to `window` from a connection of its own; true once the server took it.
inline bool SendCloseRequest(xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    // Both names asked for before either answer is read: one round trip.
    const char* const names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW"};
    xcb_intern_atom_cookie_t asked[2];
    for (int i = 0; i < 2; ++i)
        asked[i] =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[2];
    for (int i = 0; i < 2; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, asked[i], nullptr);
        atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atoms[0];
    event.data.data32[0] = atoms[1];
    event.data.data32[1] = XCB_CURRENT_TIME;
    // No event mask: the event goes to the client that made the window, as ICCCM has it.
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(connection, sent);
    const bool taken = error == nullptr;
    std::free(error);
    xcb_disconnect(connection);
    return taken;
}

} // namespace fennaway::testing
