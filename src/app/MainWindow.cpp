/*
 * Builds and runs the main window. The constructor fills in any service not handed in with a
 * default that the window owns, then makes the error box, the shared feature context, the
 * controls, the extraction run and the results menu handlers, in that order, each needing the ones
 * before it. load() performs start-up in guarded steps. Most button handlers pass the context and
 * a list model to a feature function. The pointer follows the mouse unless the window is busy, and
 * every way of closing goes through exitProgram, which by default ends the process at once.
 */
#include "app/MainWindow.h"

#include "app/ApplicationTitle.h"
#include "export/ClipboardCopy.h"
#include "export/SpreadsheetExport.h"
#include "export/TextReport.h"
#include "filelist/AddFiles.h"
#include "filelist/AddFolder.h"
#include "filelist/SampleFiles.h"
#include "platform/BoxLoop.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/DisplayRelease.h"
#include "platform/FileDialogs.h"
#include "platform/ImageFileAccess.h"
#include "platform/Shell.h"
#include "platform/Spreadsheet.h"
#include "platform/WindowCloseRequest.h"
#include "platform/posix/FileAttributes.h"
#include "results/ResultsMenu.h"
#include "shared/ErrorLocations.h"
#include "ui/CaptionProgressBar.h"
#include "ui/ContrastStyle.h"
#include "ui/CursorImage.h"
#include "ui/DropForwarder.h"
#include "ui/GuardedOperation.h"
#include "ui/KeyboardAccess.h"
#include "ui/ListModel.h"
#include "ui/PaletteFollower.h"
#include "ui/ProgressIndicator.h"
#include "ui/ReportListView.h"
#include "ui/Settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cstdlib>
#include <stdexcept>

namespace fennaway {
namespace {

// Labels for the steps of load(), one per op.Step call, handed to the GuardedOperation made with
// kStartUpLocation.
enum class StartUpStep {
    ApplySkin = 100,
    SetTitleAndIcon = 104,
    FindCursor = 106,
    LoadCursor = 108,
    CheckSampleList = 110,
    CheckSampleListAgain = 126,
    AddFileColumn = 128,
    SizeFileColumn = 130,
    AddTagColumn = 132,
    SizeTagColumn = 134,
    AddValueColumn = 136,
    SizeValueColumn = 138,
};

// Single-step labels, so clearList and loadSamples run through the same GuardedOperation as
// start-up.
enum class ClearFilesStep {
    Clear = 100,
};

enum class LoadSamplesStep {
    Load = 100,
};

// Column widths of the lists, in pixels.
constexpr int kFileColumnWidth = 466;
// The results list's two columns together match the file column: 233 + 233 = 466.
constexpr int kTagColumnWidth = 233;
constexpr int kValueColumnWidth = 233;

} // namespace

MainWindow::MainWindow(QString programFolder, Services services, QWidget* parent)
    : QWidget(parent), programFolder_(std::move(programFolder)),
      appTitle_(ApplicationTitle(QString::fromLatin1(kProductName))), services_(services) {
    // Each of the seven services left null gets a default kept in the matching own*_ pointer, so
    // afterwards every one of these services_ pointers is set, whether it was handed in or is
    // owned.
    if (!services_.dialogs)
        services_.dialogs = (ownDialogs_ = std::make_unique<QtDialogs>(this)).get();
    if (!services_.fileDialogs)
        services_.fileDialogs = (ownFileDialogs_ = std::make_unique<QtFileDialogs>(this)).get();
    if (!services_.shell)
        services_.shell = (ownShell_ = std::make_unique<QtShell>()).get();
    if (!services_.settings)
        services_.settings = (ownSettings_ = std::make_unique<Settings>()).get();
    if (!services_.spreadsheet) // made at start-up: clears workbooks left from earlier exports
        services_.spreadsheet = (ownSpreadsheet_ = std::make_unique<CalcSpreadsheet>()).get();
    if (!services_.clipboard)
        services_.clipboard = (ownClipboard_ = std::make_unique<QtClipboard>()).get();
    if (!services_.fileAccess)
        services_.fileAccess = (ownFileAccess_ = std::make_unique<DirectImageFileAccess>()).get();
    // The error box calls this lambda whenever it needs the state, so it sees closed_ change after
    // exitProgram.
    errorBox_ = std::make_unique<ErrorBox>(*services_.dialogs, [this] { return closed_; });
    // The context holds references to services_ and the error box; both are declared earlier, so
    // they are destroyed after it.
    context_ = std::make_unique<FeatureContext>(
        FeatureContext{*this, *errorBox_, appTitle_, programFolder_, *services_.dialogs,
                       *services_.fileDialogs, *services_.shell, *services_.settings,
                       *services_.spreadsheet, *services_.clipboard, *services_.fileAccess});
    // std::_Exit skips destructors and atexit handlers; LetGoOfDisplay is the only clean-up done
    // before it. setExitHandler replaces this.
    exit_ = [] {
        LetGoOfDisplay();
        std::_Exit(0);
    };

    // This creates the models and lists that the drop forwarder, the run and the menu handlers
    // use, so it must come before them.
    buildControls();
    new DropForwarder(
        fileList_->viewport(),
        [this](const QMimeData& data, Qt::DropAction& effect) { fileListDragOver(data, effect); },
        [this](const QMimeData& data) { fileListDrop(data); });
    run_ = std::make_unique<ExtractionRun>(*context_, *fileModel_, *resultsModel_);
    resultsMenuHandlers_ = std::make_unique<ResultsMenu>(*context_, *resultsModel_);
}

MainWindow::~MainWindow() {
    // The menu's entries hold row references into the results list: gone before the list.
    resultsMenu_->clear();
}

void MainWindow::load() {
    // The lambdas capture by reference, so a step can set a local such as haveCursor for the code
    // after it.
    GuardedOperation<StartUpStep> op(*errorBox_, kStartUpLocation);
    const QString sep = QStringLiteral("/");
    op.Step(StartUpStep::ApplySkin, [&] { applySkin(); });
    op.Step(StartUpStep::SetTitleAndIcon, [&] {
        setWindowTitle(QString::fromLatin1(kProductName));
        const QString iconPath = programFolder_ + sep + QStringLiteral("fennaway.png");
        if (QFileInfo::exists(iconPath))
            setWindowIcon(QIcon(iconPath));
        // The application title was derived from the product name when the window was made.
    });
    const QString cursorPath = programFolder_ + sep + QStringLiteral("HAND-M.CUR");
    bool haveCursor = false;
    op.Step(StartUpStep::FindCursor, [&] { haveCursor = FileExists(cursorPath.toStdString()); });
    // The load step is tried only for an existing file; without it handCursor_ stays empty and
    // applyPointer falls back to the arrow.
    if (haveCursor) {
        op.Step(StartUpStep::LoadCursor, [&] {
            const auto cursor = LoadCursorFile(cursorPath);
            // A file that is present but gives no cursor throws inside the step, so the failure
            // goes to the guarded operation.
            if (!cursor)
                throw std::runtime_error("Invalid picture");
            handCursor_ = *cursor;
        });
    }
    // Records the sample list only while the settings snapshot is empty. If the CheckSampleList
    // step records something, CheckSampleListAgain finds a non-empty snapshot and does nothing.
    const auto checkSamples = [&] {
        if (services_.settings->Snapshot().isEmpty())
            RecordSampleList(programFolder_, *services_.settings);
    };
    op.Step(StartUpStep::CheckSampleList, checkSamples);
    op.Step(StartUpStep::CheckSampleListAgain, checkSamples);
    // Each column is added to its model before the view's width for that column index is set.
    op.Step(StartUpStep::AddFileColumn, [&] { fileModel_->AddColumn(QStringLiteral("File(s)")); });
    op.Step(StartUpStep::SizeFileColumn, [&] { fileList_->setColumnWidth(0, kFileColumnWidth); });
    op.Step(StartUpStep::AddTagColumn, [&] { resultsModel_->AddColumn(QStringLiteral("Tag")); });
    op.Step(StartUpStep::SizeTagColumn, [&] { resultsList_->setColumnWidth(0, kTagColumnWidth); });
    op.Step(StartUpStep::AddValueColumn,
            [&] { resultsModel_->AddColumn(QStringLiteral("Value")); });
    op.Step(StartUpStep::SizeValueColumn,
            [&] { resultsList_->setColumnWidth(1, kValueColumnWidth); });
}

void MainWindow::applySkin() {
    const QString path = programFolder_ + QStringLiteral("/x/o.cjs");
    // A negative result also leaves the skin off; in every skipped case no error is raised and the
    // palette is untouched.
    const int attributes = FileAttributes(path.toStdString());
    // Only a normal file counts: not a folder, not hidden, not system.
    if (attributes < 0 ||
        (attributes & (attribute::kHidden | attribute::kSystem | attribute::kDirectory)) != 0)
        return;
    // The window's background takes the button colour from the current palette. The palette-change
    // hook in buildControls calls this again, so it is recomputed after a desktop switch.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    QFile file(path);
    // Under load this throw lands in the ApplySkin step's guard, carrying Qt's error text.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    setStyleSheet(QString::fromUtf8(file.readAll()));
}

void MainWindow::exitProgram() {
    // Set before the box is closed, so the error box's lambda already reports the window closed.
    closed_ = true;
    // A box that is up when the window closes goes with it; the closed window silences the
    // error box, so the operation behind it shows no other.
    if (QWidget* box = OpenBox(); box && box != this)
        box->close();
    // Copied text ends with the program unless a clipboard manager takes it: the window goes
    // at once, the manager gets its chance, and nothing of ours runs meanwhile.
    services_.clipboard->KeepAfterExit([this] { hide(); });
    // The process may end long after this (a thread blocked on a hung share keeps it): the
    // window goes now, whatever the clipboard did.
    hide();
    // With an empty handler the window is only hidden and the process keeps running.
    if (exit_)
        exit_();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Accepted, then handled the same way as a close caught in nativeEvent.
    event->accept();
    exitProgram();
}

// Our boxes leave the close request through (ExecBox); Qt's own modal boxes, such as the save
// dialog's question before it replaces a file, make Qt drop it. On X11 it is caught here.
bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // Only while a modal widget is up; otherwise the close reaches closeEvent. Setting result to 0
    // and returning true consumes the native event.
    if (QApplication::activeModalWidget() && IsWindowCloseRequest(eventType, message)) {
        *result = 0;
        exitProgram();
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void MainWindow::SetPointer(PointerState state) {
    // Stored first, because applyPointer reads pointer_ instead of taking a parameter.
    pointer_ = state;
    applyPointer();
}

void MainWindow::applyPointer() {
    switch (pointer_) {
    case PointerState::Busy:
        setCursor(Qt::WaitCursor);
        break;
    case PointerState::Custom:
        // Custom shows the hand cursor from load(), or the arrow when none was loaded.
        setCursor(handCursor_.value_or(QCursor(Qt::ArrowCursor)));
        break;
    case PointerState::Default:
        setCursor(Qt::ArrowCursor);
        break;
    }
    // The file list keeps a pointer of its own, so it is reapplied after every window change.
    applyFileListPointer();
}

ProgressIndicator& MainWindow::Progress() {
    return *progress_;
}

void MainWindow::pointerOverButton() {
    // While busy, hovering leaves the run's pointer alone.
    if (!IsBusy())
        SetPointer(PointerState::Custom);
}

void MainWindow::pointerOverWindow() {
    if (!IsBusy())
        SetPointer(PointerState::Default);
}

void MainWindow::pointerOverResults() {
    pointerOverWindow();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves that a child ignored arrive here too; only the window's own surface counts.
    if (childAt(event->position().toPoint()) == nullptr)
        pointerOverWindow();
    QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // File list events go only to forwardFileListEvent, so a move there never reaches the pointer
    // branch below. For the results viewport, a move that forwardResultsListEvent does not consume
    // falls through to that branch and calls pointerOverResults.
    if (fileList_ && (watched == fileList_ || watched == fileList_->viewport())) {
        if (forwardFileListEvent(watched, event))
            return true;
    } else if (resultsList_ && (watched == resultsList_ || watched == resultsList_->viewport()) &&
               forwardResultsListEvent(watched, event)) {
        return true;
    } else if (event->type() == QEvent::MouseMove) {
        if (resultsList_ && watched == resultsList_->viewport())
            pointerOverResults();
        else if (qobject_cast<QPushButton*>(watched))
            pointerOverButton();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::addFiles() {
    AddSelectedFiles(*context_, *fileModel_);
}

void MainWindow::addFolder() {
    AddAllFilesInFolder(*context_, *fileModel_);
}

void MainWindow::clearList() {
    GuardedOperation<ClearFilesStep> op(*errorBox_, kClearFilesLocation);
    op.Step(ClearFilesStep::Clear, [&] {
        // While busy, the click leaves the list as it is.
        if (!IsBusy())
            fileModel_->Clear();
    });
}

void MainWindow::loadSamples() {
    GuardedOperation<LoadSamplesStep> op(*errorBox_, kLoadSamplesLocation);
    op.Step(LoadSamplesStep::Load, [&] { LoadSampleFiles(*context_, *fileModel_); });
}

void MainWindow::startRun() {
    // The run holds the file and results models given at construction.
    run_->Start();
}
void MainWindow::saveTextReport() {
    SaveResultsAsTextFile(*context_, *resultsModel_);
}
void MainWindow::saveSpreadsheet() {
    // A fresh export object is made for each click and dropped when Run returns.
    SpreadsheetExport(*context_, *resultsModel_).Run();
}
bool MainWindow::spreadsheetProgramStarts() {
    return SpreadsheetProgramStarts(*services_.spreadsheet, *services_.dialogs, appTitle_);
}
void MainWindow::copyToClipboard() {
    CopyResultsToClipboard(*context_, *resultsModel_);
}
void MainWindow::clearResults() {
    run_->ClearResults();
}

} // namespace fennaway
