#pragma once

#include "app/Services.h"
#include "extract/ExtractionRun.h"
#include "ui/FeatureContext.h"
#include "ui/WindowPointer.h"

#include <QCursor>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QMimeData;
class QPushButton;

namespace fennaway {

class CaptionBarProgress;
class CaptionProgressBar;
class ErrorBox;
class ImageFileAccess;
class ListModel;
class ReportListView;
class ResultsMenu;

// The main window. Handlers are plain methods named for the action; the widgets only forward
// their events to them.
class MainWindow : public QWidget, public WindowSurface {
    Q_OBJECT
public:
    // The buttons, by what they do.
    enum class Button {
        AddFiles,
        AddFolder,
        ClearList,
        LoadSamples,
        StartRun,
        SaveTextReport,
        SaveSpreadsheet,
        CopyToClipboard,
        ClearResults,
    };
    static constexpr std::size_t kButtons = 9;

    explicit MainWindow(QString programFolder, Services services = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up, before the window is first shown.
    void load();
    // The window was closed: the program ends at once (tests replace the exit).
    void exitProgram();
    void setExitHandler(std::function<void()> exit) { exit_ = std::move(exit); }

    // Buttons.
    void addFiles();
    void addFolder();
    void clearList();
    void loadSamples();
    void startRun();
    void saveTextReport();
    void saveSpreadsheet();
    void copyToClipboard();
    void clearResults();

    // Whether the spreadsheet program can be started; tells the user when it cannot.
    bool spreadsheetProgramStarts();

    // The pointer moved over a button, the window's own surface, the results list.
    void pointerOverButton();
    void pointerOverWindow();
    void pointerOverResults();

    // File list: removing rows, and moving them by dragging. Positions are in the list's
    // viewport.
    void fileListPressed();
    void fileListRowPressed(const QModelIndex& row);
    void fileListMouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                            QPoint position);
    void fileListReleased();
    void fileListDoubleClicked();
    void fileListKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    bool isDraggingRow() const { return isDraggingRow_; }
    const QPersistentModelIndex& draggedRow() const { return draggedRow_; }
    // Drag and drop onto the file list.
    void fileListDragOver(const QMimeData& data, Qt::DropAction& effect);
    void fileListDrop(const QMimeData& data);
    // Files and folders named when the program started, added as a drop of them adds them.
    void openPaths(const std::vector<std::string>& paths);

    // Results list: its context menu, from a right-click (`position` in the list's viewport)
    // or from the keyboard (the Menu key, Shift+F10: the current row).
    void resultsMenuRequested(QPoint position);
    void resultsMenuKeyPressed();
    QMenu* resultsMenu() const { return resultsMenu_; }
    ResultsMenu& resultsMenuHandlers() { return *resultsMenuHandlers_; }

    // WindowSurface
    PointerState Pointer() const override { return pointer_; }
    void SetPointer(PointerState state) override;
    ProgressIndicator& Progress() override;
    bool Closed() const override { return closed_; }

    const QString& appTitle() const { return appTitle_; }
    const QString& programFolder() const { return programFolder_; }
    bool hasCustomPointerImage() const { return handCursor_.has_value(); }
    bool runInProgress() const { return run_->RunInProgress(); }

    ListModel& fileModel() { return *fileModel_; }
    ListModel& resultsModel() { return *resultsModel_; }
    ReportListView* fileList() const { return fileList_; }
    ReportListView* resultsList() const { return resultsList_; }
    CaptionProgressBar* progressBar() const { return progressBar_; }
    QPushButton* button(Button role) const { return buttons_[static_cast<std::size_t>(role)]; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeControls();
    void fitToScreen();
    void applySkin();
    void applyPointer();
    void applyFileListPointer();
    bool forwardFileListEvent(QObject* watched, QEvent* event);
    bool forwardResultsListEvent(QObject* watched, QEvent* event);
    void popUpResultsMenu(int row, QPoint viewportPosition);
    void removeSelectedFile();
    void addDroppedPaths(const QStringList& paths);

    QString programFolder_;
    QString appTitle_;
    Services services_;
    std::unique_ptr<Dialogs> ownDialogs_;
    std::unique_ptr<FileDialogs> ownFileDialogs_;
    std::unique_ptr<Shell> ownShell_;
    std::unique_ptr<Settings> ownSettings_;
    std::unique_ptr<Spreadsheet> ownSpreadsheet_;
    std::unique_ptr<Clipboard> ownClipboard_;
    std::unique_ptr<ImageFileAccess> ownFileAccess_;
    std::unique_ptr<ErrorBox> errorBox_;
    std::unique_ptr<FeatureContext> context_; // what every feature is handed

    ListModel* fileModel_ = nullptr;
    ListModel* resultsModel_ = nullptr;
    ReportListView* fileList_ = nullptr;
    ReportListView* resultsList_ = nullptr;
    CaptionProgressBar* progressBar_ = nullptr;
    std::unique_ptr<CaptionBarProgress> progress_;
    std::array<QPushButton*, kButtons> buttons_{};
    // Each control with its place in the window at its designed size, 536 by 564.
    std::vector<std::pair<QWidget*, QRect>> designedPlaces_;

    std::unique_ptr<ExtractionRun> run_;
    std::unique_ptr<ResultsMenu> resultsMenuHandlers_;
    QMenu* resultsMenu_ = nullptr;
    PointerState pointer_ = PointerState::Default;
    std::optional<QCursor> handCursor_; // none when HAND-M.CUR is absent or unreadable
    bool closed_ = false;
    std::function<void()> exit_;

    // Row drag of the file list.
    bool isDraggingRow_ = false;
    QPersistentModelIndex draggedRow_;       // the row that holds the dragged path
    QPersistentModelIndex hoverRow_;         // the row under the mouse, during one step only
    std::optional<QCursor> fileListPointer_; // the list's pointer; none: the arrow
};

} // namespace fennaway
