#pragma once

#include "ui/WindowSurface.h"

#include <QString>

#include <memory>

namespace fennaway {

namespace exif {
class ExifReader;
}
class Dialogs;
class ErrorReporter;
struct FeatureContext;
class ImageFileAccess;
class IniChangeNotifier;
class ListModel;
class ProgressIndicator;
class ReadAhead;

// "Start Extrating" and "Clear Results".
class ExtractionRun {
public:
    ExtractionRun(const FeatureContext& context, ListModel& files, ListModel& results);
    ~ExtractionRun();

    void Start();
    void ClearResults();
    bool RunInProgress() const { return runInProgress_; }
    // How many files the read-ahead reads beyond the current one.
    static constexpr int kReadAheadFiles = 64;

private:
    ListModel& files_;
    ListModel& results_;
    WindowSurface& window_;
    ProgressIndicator& progress_;
    Dialogs& dialogs_;
    ErrorReporter& reporter_;
    QString appTitle_;
    QString programFolder_;
    ImageFileAccess& fileAccess_;
    std::unique_ptr<ReadAhead> readAhead_;        // made on the first run, kept for the next
    std::unique_ptr<IniChangeNotifier> iniWatch_; // made before the first reader, then kept
    bool runInProgress_ = false;
};

} // namespace fennaway
