#pragma once

#include <QString>

namespace fennaway {

class Clipboard;
class Dialogs;
class FileDialogs;
class ImageFileAccess;
class Shell;
class Settings;
class Spreadsheet;

// The platform services the window's handlers call. A null member gets the Qt implementation.
struct Services {
    Dialogs* dialogs = nullptr;
    FileDialogs* fileDialogs = nullptr;
    Shell* shell = nullptr;
    Settings* settings = nullptr;
    Spreadsheet* spreadsheet = nullptr;
    Clipboard* clipboard = nullptr;
    ImageFileAccess* fileAccess = nullptr; // how the run reads images' first bytes
};

} // namespace fennaway
