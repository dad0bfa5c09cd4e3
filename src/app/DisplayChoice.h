#pragma once

// Which of Qt's platform plugins shows the window, decided before the application object
// exists: Qt aborts when the plugin it tries cannot start, and Debian ships the Wayland plugin
// in a package of its own (qt6-wayland) that may not be installed.

#include <optional>
#include <string>
#include <vector>

namespace fennaway {

struct DisplayEnvironment {
    bool platformChosen = false; // -platform on the command line, or QT_QPA_PLATFORM set
    bool waylandSession = false; // WAYLAND_DISPLAY, or XDG_SESSION_TYPE=wayland
    bool x11Display = false;     // DISPLAY
    bool waylandPlugin = false;  // Qt's Wayland platform plugin is installed
};

struct DisplayChoice {
    enum class Action { LeaveToQt, UsePlatform, Refuse } action = Action::LeaveToQt;
    std::string platform; // for UsePlatform: the value of QT_QPA_PLATFORM
    std::string error;    // for Refuse: the line for standard error
};

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

// Reads the environment and Qt's plugin folders, sets QT_QPA_PLATFORM where the choice is ours.
// Returns the line to print (the program then ends with status 1) when no window can be shown.
std::optional<std::string> PrepareDisplay(const std::vector<std::string>& qtArguments);

extern const char* const kNoDisplayError;

} // namespace fennaway
