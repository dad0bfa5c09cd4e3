#pragma once

#include <QString>

namespace fennaway {

class FileDialogs;
struct FeatureContext;
class ListModel;

// The folder picker: the chosen folder, or "" when cancelled. Opens on `preselected`.
QString BrowseForFolder(FileDialogs& fileDialogs, const QString& title, const QString& preselected);

// "Add All File(s) In Folder": asks for an extension and a folder, then appends every file
// with that extension in the folder and all its sub-folders.
void AddAllFilesInFolder(const FeatureContext& context, ListModel& fileList);

} // namespace fennaway
