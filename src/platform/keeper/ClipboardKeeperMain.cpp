// fennaway-clipboard-keeper: keeps Fennaway's copied text on an X display where no clipboard
// manager would. Reads the text (UTF-8) from standard input, takes the clipboard, then ends,
// leaving a background process that serves the text until another program takes the
// clipboard or the display goes. Status 0 once the clipboard is taken, 1 when it could not be.

#include "platform/ClipboardHandOver.h"

#include <QByteArray>

#include <cstdio>

#include <unistd.h>

int main() {
    QByteArray text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0)
            return 1;
        if (n == 0)
            break;
        text.append(buffer, n);
    }
    ::close(STDIN_FILENO);
    // The process that started us waits for our end: the serving goes on in a child.
    return fennaway::ServeClipboardText(nullptr, text,
                                        [] {
                                            const pid_t pid = ::fork();
                                            if (pid != 0)
                                                ::_exit(pid > 0 ? 0 : 1);
                                        })
               ? 0
               : 1;
}
