// A stand-in clipboard manager for tests: owns CLIPBOARD_MANAGER and, when asked to save the
// clipboard (SAVE_TARGETS), reads the clipboard's targets and its UTF-8 text, in parts when
// the owner sends it so, writes the text to the file named by its first argument and answers.
// With "--silent" it never answers. It prints "ready" once it owns the selection, and before
// reading the clipboard "viewable N": how many top-level windows of others were mapped then.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The connection and our window are shared by every helper below. main sets both before it calls
// any of them.
xcb_connection_t* c;
xcb_window_t window;

// Interns `name` with one round trip per call and gives XCB_NONE when no reply comes.
xcb_atom_t Atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// The next event of `type`, other events dropped.
xcb_generic_event_t* WaitFor(uint8_t type) {
    // The mask 0x7F clears the bit the server sets on events sent with SendEvent, so a
    // SelectionNotify sent by the clipboard owner still matches. If the connection ends, the
    // program exits with 3, the same status main gives for a failed connect.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7F) == type)
            return event;
        std::free(event);
    }
    std::exit(3);
}

// Counts the root's children that are mapped and viewable, leaving our own window out. Each child
// costs one round trip.
int ViewableOthers(xcb_window_t root) {
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    int viewable = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        auto* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && children[i] != window)
            ++viewable;
        std::free(attributes);
    }
    std::free(tree);
    return viewable;
}

// Converts CLIPBOARD to `target` into our property and returns the bytes; false when refused.
bool Read(xcb_atom_t clipboard, xcb_atom_t target, xcb_atom_t property, xcb_timestamp_t time,
          std::string& bytes, xcb_atom_t incr) {
    // The conversion uses the save request's time, not the current time.
    xcb_convert_selection(c, window, clipboard, target, property, time);
    xcb_flush(c);
    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(WaitFor(XCB_SELECTION_NOTIFY));
    // A notify whose property is NONE means the owner refused this target.
    const bool refused = notify->property == XCB_NONE;
    std::free(notify);
    if (refused)
        return false;
    // Reads with delete set, so the property is gone afterwards, and asks for up to 1 << 28
    // four-byte units so that one reply holds the whole value. The flush sends the delete at once,
    // and in a transfer in parts that delete is what asks the owner for the next part.
    const auto get = [&](xcb_atom_t& type) {
        auto* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 28),
            nullptr);
        type = reply ? reply->type : XCB_NONE;
        std::string value;
        if (reply)
            value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        xcb_flush(c);
        return value;
    };
    xcb_atom_t type = XCB_NONE;
    bytes = get(type); // deleting it starts a transfer in parts
    if (type != incr)
        return true;
    // For INCR the first value is only a size estimate, so it is dropped.
    bytes.clear();
    for (;;) {
        auto* event = reinterpret_cast<xcb_property_notify_event_t*>(WaitFor(XCB_PROPERTY_NOTIFY));
        // Only a new value on our property counts. The Delete notifies that our own reads cause
        // are skipped.
        const bool newValue = event->atom == property && event->state == XCB_PROPERTY_NEW_VALUE;
        std::free(event);
        if (!newValue)
            continue;
        const std::string part = get(type);
        // An empty part ends a transfer in parts.
        if (part.empty())
            return true;
        bytes += part;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const bool silent = argc > 2 && std::strcmp(argv[2], "--silent") == 0;
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 3;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    const xcb_atom_t manager = Atom("CLIPBOARD_MANAGER");
    const xcb_atom_t saveTargets = Atom("SAVE_TARGETS");
    const xcb_atom_t clipboard = Atom("CLIPBOARD");
    const xcb_atom_t targets = Atom("TARGETS");
    const xcb_atom_t utf8 = Atom("UTF8_STRING");
    const xcb_atom_t incr = Atom("INCR");
    const xcb_atom_t property = Atom("STAND_IN_DATA");

    // A real time for the ownership, from a change to our own property.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0, nullptr);
    // The zero-length append changes nothing but still raises a PropertyNotify. That event carries
    // the server's time, which is then used to take ownership.
    xcb_flush(c);
    auto* stamp = reinterpret_cast<xcb_property_notify_event_t*>(WaitFor(XCB_PROPERTY_NOTIFY));
    const xcb_timestamp_t now = stamp->time;
    std::free(stamp);
    // The owner is set and flushed before "ready" is printed, so a test that waits for "ready"
    // finds the selection already owned.
    xcb_set_selection_owner(c, window, manager, now);
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        auto* request =
            reinterpret_cast<xcb_selection_request_event_t*>(WaitFor(XCB_SELECTION_REQUEST));
        // Requests for anything other than a save are dropped without an answer.
        if (request->selection != manager || request->target != saveTargets) {
            std::free(request);
            continue;
        }
        // The count is taken before the clipboard is read.
        std::printf("viewable %d\n", ViewableOthers(screen->root));
        std::fflush(stdout);
        // In silent mode no notify is ever sent, so the requestor is left waiting.
        if (silent) {
            std::free(request);
            continue;
        }
        std::string offered, text;
        bool ok = Read(clipboard, targets, property, request->time, offered, incr);
        bool hasUtf8 = false;
        // TARGETS arrives as 32-bit atoms. Any trailing bytes short of four are ignored, so 12
        // bytes give 3 atoms.
        for (std::size_t i = 0; i + 4 <= offered.size(); i += 4) {
            xcb_atom_t atom;
            std::memcpy(&atom, offered.data() + i, 4);
            hasUtf8 = hasUtf8 || atom == utf8;
        }
        // The text is read only when TARGETS was read and offered UTF8_STRING.
        ok = ok && hasUtf8 && Read(clipboard, utf8, property, request->time, text, incr);
        if (ok) {
            // The file is truncated on every save, so the last save wins.
            std::FILE* out = std::fopen(argv[1], "wb");
            ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
            if (out)
                std::fclose(out);
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = manager;
        notify.target = saveTargets;
        // A NONE property tells the requestor that the save failed.
        notify.property = ok ? request->property : static_cast<xcb_atom_t>(XCB_NONE);
        xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
        // "saved N" gives the text's length in bytes.
        std::printf(ok ? "saved %zu\n" : "failed\n", text.size());
        std::fflush(stdout);
        std::free(request);
    }
}
