/*
 * Checks how the program picks a Qt platform from its display environment. A table drives
 * ChooseDisplay through each combination of the four flags and compares the action, the platform
 * string and the error. The built program is then run in a shell with a Wayland socket that does
 * not exist and an empty plugin folder. Without X11 it must print the no-display error and end
 * with status 1; against an Xvfb display started for it alone, its window must appear.
 */
#include "app/DisplayChoice.h"

#include "support/OwnDisplay.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

namespace fennaway::testing {
namespace {

using Action = DisplayChoice::Action;

// Only a Wayland session the user has not overridden gets UsePlatform or Refuse: the list names
// wayland when the plugin is there and xcb when DISPLAY is set, so with neither there is nothing
// to use.
TEST(DisplayChoiceTest, TheEnvironmentDecidesThePlatform) {
    struct Case {
        const char* name;
        DisplayEnvironment environment; // chosen, wayland session, DISPLAY, plugin
        Action action;
        std::string platform;
    };
    const Case cases[] = {
        {"the user's own choice stands", {true, true, false, false}, Action::LeaveToQt, ""},
        {"an X11 session is Qt's", {false, false, true, true}, Action::LeaveToQt, ""},
        {"no display at all is Qt's", {false, false, false, false}, Action::LeaveToQt, ""},
        {"Wayland with XWayland", {false, true, true, true}, Action::UsePlatform, "wayland;xcb"},
        {"Wayland only", {false, true, false, true}, Action::UsePlatform, "wayland"},
        {"no plugin, XWayland", {false, true, true, false}, Action::UsePlatform, "xcb"},
        {"no plugin, no X11", {false, true, false, false}, Action::Refuse, ""},
    };
    for (const Case& c : cases) {
        // Names the failing case in every expectation below.
        SCOPED_TRACE(c.name);
        const DisplayChoice choice = ChooseDisplay(c.environment);
        EXPECT_EQ(choice.action, c.action);
        EXPECT_EQ(choice.platform, c.platform);
        // The error text is expected only on Refuse and is empty otherwise.
        EXPECT_EQ(choice.error, c.action == Action::Refuse ? kNoDisplayError : "");
    }
}

// Returns nullopt for an unset variable, so an unset variable stays distinct from one set to an
// empty string.
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Puts a variable back as Environment saw it, unsetting it when it had been unset.
void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

// The built program in a Wayland session whose Qt has no Wayland plugin (an empty plugin
// folder stands for it): one line and status 1 without X11; the window on X11 where there is.
TEST(DisplayChoiceTest, WithoutTheWaylandPluginTheProgramFallsBackToX11OrSaysWhy) {
    const QTemporaryDir noPlugins;
    // env -u clears every variable that could point at X11 or a chosen platform, so only
    // WAYLAND_DISPLAY marks a Wayland session; the trailing blank separates the prefix from the
    // program.
    const std::string run = "env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "
                            "WAYLAND_DISPLAY=fennaway-no-such-socket FENNAWAY_QT_PLUGINS=" +
                            ShellQuote(noPlugins.path().toStdString()) + " ";
    const std::string program = ShellQuote(std::string(FENNAWAY_BIN_DIR) + "/fennaway");
    // The order 2>&1 >/dev/null sends stderr to the captured output and drops stdout, so only the
    // error line and the echoed status are compared.
    EXPECT_EQ(CommandOutput(run + program + " 2>&1 >/dev/null; echo status $?"),
              std::string(kNoDisplayError) + "status 1\n");

    // Xvfb for the program only: this test program keeps its own platform.
    const auto ownDisplay = Environment("DISPLAY");
    // Saved before StartOwnDisplay, which sets DISPLAY and is read right after for the program.
    const auto ownPlatform = Environment("QT_QPA_PLATFORM");
    ASSERT_TRUE(StartOwnDisplay());
    const std::string display = Environment("DISPLAY").value_or("");
    // Restoring keeps this test process on its own platform, while the program gets the new
    // display only through the command line.
    Restore("DISPLAY", ownDisplay);
    Restore("QT_QPA_PLATFORM", ownPlatform);
    // Polls up to 100 times, 0.1 s apart, for a window titled exactly Fennaway; it prints ended if
    // the program exits first and nothing if time runs out, then kills and reaps the program
    // quietly.
    const std::string onX11 = CommandOutput(
        run + "DISPLAY=" + display + " " + program + " >/dev/null 2>&1 & pid=$!; " +
        "for i in $(seq 100); do DISPLAY=" + display +
        " xdotool search --name '^Fennaway$' >/dev/null 2>&1 && { echo shown; break; }; "
        "kill -0 $pid 2>/dev/null || { echo ended; break; }; sleep 0.1; done; "
        "{ kill $pid; wait $pid; } 2>/dev/null");
    EXPECT_EQ(onX11, "shown\n");
}

} // namespace
} // namespace fennaway::testing
