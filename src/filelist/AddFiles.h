#pragma once

#include <QString>

namespace fennaway {

class Dialogs;
class ErrorReporter;
class FileDialogs;
class ListModel;

// "Add File(s)": the open dialog with multiple selection; appends the chosen paths.
void AddSelectedFiles(FileDialogs& fileDialogs, Dialogs& dialogs, ErrorReporter& reporter,
                      ListModel& fileList, const QString& appTitle);

} // namespace fennaway
