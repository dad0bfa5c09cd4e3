#pragma once

#include <QString>

#include <functional>

namespace fennaway {

// The desktop's clipboard. Each call may fail while another program holds the clipboard;
// it then returns false (or throws), and the caller decides whether to try again.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool Clear() = 0;
    // Format 0 is plain text; another number names a format of the platform's own.
    virtual bool SetText(const QString& text, int format) = 0;
    // Called as the program ends: where the copied text would go with it, a clipboard
    // manager is given the chance to keep it first. `beforeWait` runs only when there is
    // something to wait for. Runs no event loop.
    virtual void KeepAfterExit(const std::function<void()>& beforeWait) { (void)beforeWait; }
};

// QClipboard. Plain text only: there are no numbered clipboard formats here, so any other
// format fails.
class QtClipboard final : public Clipboard {
public:
    bool Clear() override;
    bool SetText(const QString& text, int format) override;
    // When we own the clipboard: on X11 with a clipboard manager, hands it the text (under
    // XWayland the compositor has kept it already); where none would keep it (X11 without
    // a manager, Wayland), a background process takes it and serves it until another
    // program copies or the session ends. Waits five seconds at most.
    void KeepAfterExit(const std::function<void()>& beforeWait) override;
};

} // namespace fennaway
