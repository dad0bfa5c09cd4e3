/*
 * Puts one UTF-8 text on the X11 CLIPBOARD selection through a private xcb connection: it is
 * either handed to a clipboard manager with SAVE_TARGETS, or served until another client takes the
 * selection. Both entry points connect, run one ClipboardTextOwner and disconnect. TakeClipboard
 * interns the atoms, creates an input-only window, gets a server timestamp from a property change
 * and claims CLIPBOARD with that timestamp. Serve then answers selection requests and advances
 * INCR transfers on property deletions, while a caller-given predicate picks the event that ends
 * the loop. Texts too large for one property are tracked in transfers_, keyed by requestor window
 * and property.
 */
#include "platform/ClipboardHandOver.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fennaway {
namespace {

using Clock = std::chrono::steady_clock;

// Text larger than this goes to the manager in parts (the ICCCM's INCR transfer), which every
// requestor must take; the rest fits one request on any server.
constexpr std::size_t kPartBytes = 256 * 1024;

// xcb replies are allocated with malloc, so they are released with free.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
// Owns an xcb reply; null when the request failed or the connection broke.
template <typename T> using Reply = std::unique_ptr<T, Free>;

// The clipboard owned by a window of our own, serving one UTF-8 text.
class ClipboardTextOwner {
public:
    ClipboardTextOwner(xcb_connection_t* c, QByteArray utf8) : c_(c), utf8_(std::move(utf8)) {}

    // Hands the text to the clipboard manager; true once it confirmed that it keeps it.
    bool HandToManager(const std::function<bool(unsigned)>& ownsClipboard,
                       const std::function<void()>& managerFound, int timeoutMs) {
        const xcb_atom_t manager = Atom("CLIPBOARD_MANAGER");
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, manager), nullptr));
        // Without a manager window there is no one to hand the text to, so this returns before any
        // window is created.
        if (!owner || owner->owner == XCB_NONE)
            return false;
        clipboard_ = Atom("CLIPBOARD");
        // The current owner is checked before this connection claims CLIPBOARD; after the claim,
        // the owner would always be our own new window.
        if (ownsClipboard) {
            Reply<xcb_get_selection_owner_reply_t> current(xcb_get_selection_owner_reply(
                c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
            if (!current || current->owner == XCB_NONE || !ownsClipboard(current->owner))
                return false;
        }
        // The manager converts CLIPBOARD from its owner, so this window must own it before
        // SAVE_TARGETS is asked.
        if (!TakeClipboard())
            return false;
        if (managerFound)
            managerFound();
        // The manager's reply goes into saved_ on our window, stamped with the time the clipboard
        // was taken; while it copies, it sends the requests that Serve answers.
        xcb_convert_selection(c_, window_, manager, Atom("SAVE_TARGETS"), saved_, time_);
        xcb_flush(c_);
        bool kept = false;
        Serve(Clock::now() + std::chrono::milliseconds(timeoutMs),
              [&](const xcb_generic_event_t* event) {
                  // The top bit marks events sent with SendEvent, as a manager's notify may be;
                  // masking it lets both kinds match.
                  if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                      return false;
                  const auto& notify =
                      *reinterpret_cast<const xcb_selection_notify_event_t*>(event);
                  if (notify.requestor != window_ || notify.selection != manager)
                      return false;
                  // A property of NONE means the manager refused or failed; any named property
                  // confirms that it keeps the text.
                  kept = notify.property != XCB_NONE;
                  return true;
              });
        return kept;
    }

    // Serves the text until another program takes the clipboard or the display goes.
    bool ServeUntilTaken(const std::function<void()>& owning) {
        clipboard_ = Atom("CLIPBOARD");
        if (!TakeClipboard())
            return false;
        if (owning)
            owning();
        // A deadline of max() makes Serve wait with no timeout.
        Serve(Clock::time_point::max(), [&](const xcb_generic_event_t* event) {
            if ((event->response_type & 0x7F) != XCB_SELECTION_CLEAR)
                return false;
            const auto& clear = *reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            // Clears for other selections are ignored; only losing CLIPBOARD on this window ends
            // the serving.
            return clear.owner == window_ && clear.selection == clipboard_;
        });
        // True once the clipboard was taken, whether serving ended by a clear or by a broken
        // connection.
        return true;
    }

private:
    // Owns the clipboard with a window of our own, from a real server time.
    bool TakeClipboard() {
        targets_ = Atom("TARGETS");
        multiple_ = Atom("MULTIPLE");
        timestamp_ = Atom("TIMESTAMP");
        utf8String_ = Atom("UTF8_STRING");
        textPlainUtf8_ = Atom("text/plain;charset=utf-8");
        text_ = Atom("TEXT");
        incr_ = Atom("INCR");
        atomPair_ = Atom("ATOM_PAIR");
        // The same property carries the manager's reply and the empty append that ServerTime uses.
        saved_ = Atom("FENNAWAY_SAVE_TARGETS");

        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        // Property-change events on this window are what ServerTime waits for.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        // ServerTime needs the window and its event mask to exist already.
        if (!ServerTime(saved_))
            return false;
        // Setting the owner has no reply; reading the owner back shows whether a newer owner won.
        xcb_set_selection_owner(c_, window_, clipboard_, time_);
        Reply<xcb_get_selection_owner_reply_t> ours(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
        return ours && ours->owner == window_;
    }

    // Answers requests for the text until `done` says an event ends it, the deadline passes
    // or the connection breaks.
    void Serve(Clock::time_point deadline,
               const std::function<bool(const xcb_generic_event_t*)>& done) {
        for (;;) {
            // Every queued event is handled before the replies are flushed and the loop sleeps.
            while (auto* raw = xcb_poll_for_event(c_)) {
                Reply<xcb_generic_event_t> event(raw);
                switch (event->response_type & 0x7F) {
                case XCB_SELECTION_REQUEST:
                    Answer(*reinterpret_cast<xcb_selection_request_event_t*>(raw));
                    break;
                case XCB_PROPERTY_NOTIFY:
                    NextPart(*reinterpret_cast<xcb_property_notify_event_t*>(raw));
                    break;
                default:
                    // `done` sees only events that are neither requests nor property notifies.
                    if (done(raw))
                        return;
                    break;
                }
            }
            // Sends the replies that Answer and NextPart queued.
            xcb_flush(c_);
            if (xcb_connection_has_error(c_))
                return;
            int waitMs = -1;
            if (deadline != Clock::time_point::max()) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                // Once the deadline has passed, Serve returns even if `done` never fired.
                if (left.count() <= 0)
                    return;
                // With 1500 ms left, poll waits at most 1500 ms; each wake drains the queue and
                // recomputes the time left.
                waitMs = static_cast<int>(left.count());
            }
            // The poll result is ignored: the next pass reads whatever arrived.
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&fd, 1, waitMs);
        }
    }

    // A transfer in parts: the requestor deletes the property to ask for the next part.
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        QByteArray data;
        // Bytes of `data` already written to the requestor.
        qsizetype sent = 0;
    };

    xcb_atom_t Atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        // XCB_NONE when interning fails.
        return reply ? reply->atom : XCB_NONE;
    }

    // The server's time, from a change to a property of our window: owning a selection
    // "from now on" is not allowed.
    bool ServerTime(xcb_atom_t property) {
        // Appending zero bytes leaves the property as it was, but the server still reports a
        // PropertyNotify carrying its time.
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, property, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(c_);
        // Blocks; any other event read here is freed without being handled. Null from a broken
        // connection gives false.
        while (auto* raw = xcb_wait_for_event(c_)) {
            Reply<xcb_generic_event_t> event(raw);
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto& notify = *reinterpret_cast<xcb_property_notify_event_t*>(raw);
                if (notify.window == window_ && notify.atom == property) {
                    time_ = notify.time;
                    return true;
                }
            }
        }
        return false;
    }

    // Every request gets a SelectionNotify; a property of NONE tells the requestor it was refused.
    void Answer(const xcb_selection_request_event_t& request) {
        // Clients older than the ICCCM name no property: the target stands for it.
        const xcb_atom_t property =
            request.property == XCB_NONE ? request.target : request.property;
        bool done = false;
        // Requests for another selection, or for a window that no longer owns it, are refused.
        if (request.owner == window_ && request.selection == clipboard_) {
            if (request.target == multiple_)
                done = ServeMultiple(request.requestor, property);
            else
                done = Convert(request.requestor, request.target, property);
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = done ? property : static_cast<xcb_atom_t>(XCB_NONE);
        // No propagation and an empty event mask, so the notify goes to the client that created
        // the requestor window.
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
    }

    // MULTIPLE's property holds target/property pairs; each pair is converted, and each failed
    // pair has its property replaced by NONE in the list written back.
    bool ServeMultiple(xcb_window_t requestor, xcb_atom_t property) {
        Reply<xcb_get_property_reply_t> pairs(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, requestor, property, atomPair_, 0, 4096), nullptr));
        if (!pairs || pairs->format != 32)
            return false;
        auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(pairs.get()));
        // The value length is in bytes; for format 32, 3 pairs are 24 bytes, giving count 6.
        const int count = xcb_get_property_value_length(pairs.get()) / 4;
        // A trailing unpaired atom is left untouched.
        for (int i = 0; i + 1 < count; i += 2) {
            if (!Convert(requestor, atoms[i], atoms[i + 1]))
                atoms[i + 1] = XCB_NONE;
        }
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, atomPair_, 32,
                            static_cast<uint32_t>(count), atoms);
        return true;
    }

    bool Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
        // A NONE property, for example inside a MULTIPLE pair, leaves nowhere to write.
        if (property == XCB_NONE)
            return false;
        if (target == targets_) {
            const xcb_atom_t offered[] = {targets_,    multiple_,      timestamp_,
                                          utf8String_, textPlainUtf8_, text_};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                                std::size(offered), offered);
            return true;
        }
        if (target == timestamp_) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER,
                                32, 1, &time_);
            return true;
        }
        if (target != utf8String_ && target != textPlainUtf8_ && target != text_)
            return false;
        // TEXT is answered with type UTF8_STRING; only text/plain;charset=utf-8 keeps its own
        // type.
        const xcb_atom_t type = target == textPlainUtf8_ ? textPlainUtf8_ : utf8String_;
        // A 100 KiB text is written at once; one of 300 KiB goes in parts.
        if (static_cast<std::size_t>(utf8_.size()) <= kPartBytes) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                                static_cast<uint32_t>(utf8_.size()), utf8_.constData());
            return true;
        }
        // The requestor's property changes tell when it took a part.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Selecting property changes on the requestor's window makes its deletions reach NextPart.
        xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = static_cast<uint32_t>(utf8_.size());
        // The INCR property carries the total size; the requestor deleting it asks for the first
        // part.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, incr_, 32, 1, &size);
        transfers_.push_back({requestor, property, type, utf8_});
        return true;
    }

    void NextPart(const xcb_property_notify_event_t& notify) {
        // Our own writes raise new-value notifies, which are ignored here.
        if (notify.state != XCB_PROPERTY_DELETE)
            return;
        for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
            if (it->requestor != notify.window || it->property != notify.atom)
                continue;
            // For 307200 bytes, the parts are 262144, 45056 and then 0.
            const qsizetype part =
                std::min<qsizetype>(static_cast<qsizetype>(kPartBytes), it->data.size() - it->sent);
            // The last part is empty: it ends the transfer.
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, it->requestor, it->property, it->type, 8,
                                static_cast<uint32_t>(part), it->data.constData() + it->sent);
            it->sent += part;
            if (part == 0)
                transfers_.erase(it);
            return;
        }
    }

    xcb_connection_t* c_;
    QByteArray utf8_;
    xcb_window_t window_ = XCB_NONE;
    // Stays XCB_CURRENT_TIME until ServerTime records a real server time.
    xcb_timestamp_t time_ = XCB_CURRENT_TIME;
    xcb_atom_t clipboard_ = XCB_NONE, targets_ = XCB_NONE, multiple_ = XCB_NONE,
               timestamp_ = XCB_NONE, utf8String_ = XCB_NONE, textPlainUtf8_ = XCB_NONE,
               text_ = XCB_NONE, incr_ = XCB_NONE, atomPair_ = XCB_NONE, saved_ = XCB_NONE;
    std::vector<Transfer> transfers_;
};

} // namespace

bool HandClipboardTextToManager(const char* display, const QByteArray& utf8,
                                const std::function<bool(unsigned owner)>& ownsClipboard,
                                const std::function<void()>& managerFound, int timeoutMs) {
    // xcb_connect returns an object even on failure, so it is disconnected on both paths.
    xcb_connection_t* c = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const bool kept =
        ClipboardTextOwner(c, utf8).HandToManager(ownsClipboard, managerFound, timeoutMs);
    xcb_disconnect(c);
    return kept;
}

bool ServeClipboardText(const char* display, const QByteArray& utf8,
                        const std::function<void()>& owning) {
    xcb_connection_t* c = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    // Blocks until the clipboard is lost or the connection breaks.
    const bool served = ClipboardTextOwner(c, utf8).ServeUntilTaken(owning);
    xcb_disconnect(c);
    return served;
}

} // namespace fennaway
