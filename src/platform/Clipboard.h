#pragma once

#include <QString>

namespace fennaway {

// The desktop's clipboard. Each call may fail while another program holds the clipboard;
// it then returns false (or throws), and the caller decides whether to try again.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool Clear() = 0;
    // Format 0 is plain text; another number names a format of the platform's own.
    virtual bool SetText(const QString& text, int format) = 0;
};

// QClipboard. Plain text only: there are no numbered clipboard formats here, so any other
// format fails.
class QtClipboard final : public Clipboard {
public:
    bool Clear() override;
    bool SetText(const QString& text, int format) override;
};

} // namespace fennaway
