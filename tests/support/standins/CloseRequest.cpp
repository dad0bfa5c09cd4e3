// The window manager's close box for a window of another program, where the end-to-end
// scenarios run without a window manager:
//
//   fennaway-close-request WINDOW_ID
//
// Sends WM_DELETE_WINDOW to the window as ICCCM has it; exit status 0 once the server took it.

#include "support/X11CloseRequest.h"

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    return fennaway::testing::SendCloseRequest(window) ? 0 : 1;
}
