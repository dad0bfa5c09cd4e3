#pragma once

#include <QString>

namespace fennaway {

class Clipboard;
class Dialogs;
class ErrorReporter;
class FileDialogs;
class ImageFileAccess;
class Settings;
class Shell;
class Spreadsheet;
class WindowSurface;

// What a feature's handlers use of the window and the desktop. The window builds it once;
// tests build it over fakes.
struct FeatureContext {
    WindowSurface& window;
    ErrorReporter& reporter;
    QString appTitle;      // the title of message boxes
    QString programFolder; // where the samples, the pointers and exif.ini are
    Dialogs& dialogs;
    FileDialogs& fileDialogs;
    Shell& shell;
    Settings& settings;
    Spreadsheet& spreadsheet;
    Clipboard& clipboard;
    ImageFileAccess& fileAccess; // how the run reads images' first bytes
};

} // namespace fennaway
