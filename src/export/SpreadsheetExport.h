#pragma once

#include <QString>

namespace fennaway {

class Dialogs;
class ErrorReporter;
struct FeatureContext;
class ListModel;
class Spreadsheet;
class WindowSurface;

// Starts the spreadsheet program and lets it go at once. When it cannot be started the user is
// told so and the answer is false. Never reports through the error box.
bool SpreadsheetProgramStarts(Spreadsheet& spreadsheet, Dialogs& dialogs, const QString& appTitle);

// "Save Results As Excel File": the captions and the ticked rows of `results`, each on the
// sheet row of its position, into a new workbook that the spreadsheet program shows.
class SpreadsheetExport {
public:
    SpreadsheetExport(const FeatureContext& context, const ListModel& results);

    void Run();

private:
    const ListModel& results_;
    WindowSurface& window_;
    Spreadsheet& spreadsheet_;
    Dialogs& dialogs_;
    ErrorReporter& reporter_;
    QString appTitle_;
};

} // namespace fennaway
