#pragma once

// A display of the test program's own (Xvfb), for tests that need a real X server.

#include "support/QtApp.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/prctl.h>
#include <unistd.h>

namespace fennaway::testing {

// Starts Xvfb on a display it picks itself (never a fixed number: others run Xvfb too) and
// points this program at it; it ends with this program. Once per program: every later call
// answers as the first did.
inline bool StartOwnDisplay() {
    static const bool started = [] {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "800x600x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char ch = 0;
        while (::read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        ::close(fds[0]);
        if (number.empty())
            return false;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // A plain X11 session, even when the tests run inside a Wayland one: the clipboard's
        // hand-over leaves XWayland's clipboard to the compositor.
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("XDG_SESSION_TYPE");
        return true;
    }();
    return started;
}

// Tests on the program's own display, with the application made on it.
class OwnDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        displayStarted_ = StartOwnDisplay();
        if (displayStarted_)
            EnsureQApplication();
    }

    void SetUp() override {
        ASSERT_TRUE(displayStarted_) << "Xvfb could not be started";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    }

private:
    static inline bool displayStarted_ = false;
};

} // namespace fennaway::testing
