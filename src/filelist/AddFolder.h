#pragma once

#include <QString>

namespace fennaway {

class Dialogs;
class ErrorReporter;
class FileDialogs;
class ListModel;
class Settings;
class WindowSurface;

// The folder picker: the chosen folder, or "" when cancelled. Opens on `preselected`.
QString BrowseForFolder(FileDialogs& fileDialogs, const QString& title, const QString& preselected);

// "Add All File(s) In Folder": asks for an extension and a folder, then appends every file
// with that extension in the folder and all its sub-folders.
void AddAllFilesInFolder(Dialogs& dialogs, FileDialogs& fileDialogs, Settings& settings,
                         ErrorReporter& reporter, ListModel& fileList, WindowSurface& window,
                         const QString& appTitle);

} // namespace fennaway
