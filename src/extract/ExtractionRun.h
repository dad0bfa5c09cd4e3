#pragma once

#include "app/WindowPointer.h"

#include <QString>

#include <memory>

namespace fennaway {

namespace exif {
class clsEXIF;
}
class Dialogs;
class ErrorReporter;
class ListModel;

// What a long operation needs of the main window.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    virtual PointerState Pointer() const = 0;
    virtual void SetPointer(PointerState state) = 0;
    virtual void SetProgressValue(int value) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    // True once the window has been closed: loops stop where they stand.
    virtual bool Closed() const = 0;
};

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
