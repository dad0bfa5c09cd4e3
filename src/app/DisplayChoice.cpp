#include "app/DisplayChoice.h"

#include <QDir>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <cstring>

namespace fennaway {

const char* const kNoDisplayError =
    "fennaway: cannot show a window: no display for X11, and Qt's Wayland support is not "
    "installed (install qt6-wayland)\n";

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment) {
    using Action = DisplayChoice::Action;
    if (environment.platformChosen || !environment.waylandSession)
        return {};
    // Native where Qt can be: sharp at any scale. XWayland where the compositor cannot be
    // reached or the plugin is missing, as long as it is there.
    if (environment.waylandPlugin)
        return {Action::UsePlatform, environment.x11Display ? "wayland;xcb" : "wayland", {}};
    if (environment.x11Display)
        return {Action::UsePlatform, "xcb", {}};
    return {Action::Refuse, {}, kNoDisplayError};
}

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool HasPlatformArgument(const std::vector<std::string>& qtArguments) {
    for (const std::string& argument : qtArguments) {
        if (argument == "-platform" || argument == "--platform")
            return true;
    }
    return false;
}

// Qt looks for platform plugins in QT_PLUGIN_PATH's folders and in its own. The tests point
// FENNAWAY_QT_PLUGINS at an empty folder to stand for a system without qt6-wayland.
bool WaylandPluginInstalled() {
    QStringList folders;
    if (const char* override = std::getenv("FENNAWAY_QT_PLUGINS")) {
        folders << QString::fromLocal8Bit(override);
    } else {
        folders = QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH"))
                      .split(QDir::listSeparator(), Qt::SkipEmptyParts);
        folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    }
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        if (!platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> PrepareDisplay(const std::vector<std::string>& qtArguments) {
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    DisplayEnvironment environment;
    environment.platformChosen = HasPlatformArgument(qtArguments) || IsSet("QT_QPA_PLATFORM");
    environment.waylandSession =
        IsSet("WAYLAND_DISPLAY") ||
        (sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0);
    environment.x11Display = IsSet("DISPLAY");
    if (!environment.platformChosen && environment.waylandSession)
        environment.waylandPlugin = WaylandPluginInstalled();
    const DisplayChoice choice = ChooseDisplay(environment);
    switch (choice.action) {
    case DisplayChoice::Action::LeaveToQt:
        break;
    case DisplayChoice::Action::UsePlatform:
        ::setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
        break;
    case DisplayChoice::Action::Refuse:
        return choice.error;
    }
    return std::nullopt;
}

} // namespace fennaway
