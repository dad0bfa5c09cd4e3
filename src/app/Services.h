#pragma once

#include <QString>

namespace fennaway {

class Clipboard;
class Dialogs;
class FileDialogs;
class Shell;
class Settings;

// The platform services the window's handlers call. A null member gets the Qt implementation.
struct Services {
    Dialogs* dialogs = nullptr;
    FileDialogs* fileDialogs = nullptr;
    Shell* shell = nullptr;
    Settings* settings = nullptr;
    Clipboard* clipboard = nullptr;
};

} // namespace fennaway
