#pragma once

#include "ui/WindowSurface.h"

#include <QString>

#include <memory>

namespace fennaway {

namespace exif {
class clsEXIF;
}
class Dialogs;
class ErrorReporter;
class ListModel;

// "Start Extrating" and "Clear Results".
class ExtractionRun {
public:
    ExtractionRun(ListModel& files, ListModel& results, WindowSurface& window, Dialogs& dialogs,
                  ErrorReporter& reporter, QString appTitle, QString programFolder);
    ~ExtractionRun();

    void Start();
    void ClearResults();
    bool RunInProgress() const { return runInProgress_; }

private:
    ListModel& files_;
    ListModel& results_;
    WindowSurface& window_;
    Dialogs& dialogs_;
    ErrorReporter& reporter_;
    QString appTitle_;
    QString programFolder_;
    bool runInProgress_ = false;
};

} // namespace fennaway
