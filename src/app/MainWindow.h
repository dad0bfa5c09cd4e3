#pragma once

#include "app/Services.h"
#include "extract/ExtractionRun.h"
#include "ui/WindowPointer.h"

#include <QCursor>
#include <QPersistentModelIndex>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QMimeData;
class QPushButton;

namespace fennaway {

class CaptionProgressBar;
class ErrorBox;
class ImageFileAccess;
class ListModel;
class ReportListView;
class ResultsMenu;

// The main window. Handlers are plain methods named after control and event; the widgets
// only forward their events to them.
class Form1 : public QWidget, public WindowSurface {
    Q_OBJECT
public:
    explicit Form1(QString programFolder, Services services = {}, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up, before the window is first shown.
    void Form_Load();
    // The window was closed: the program ends at once (tests replace the exit).
    void Form_Unload();
    void SetExitHandler(std::function<void()> exit) { exit_ = std::move(exit); }

    // Buttons.
    void PushButton4_Click();  // Add File(s)
    void PushButton3_Click();  // Add All File(s) In Folder
    void PushButton7_Click();  // Clear List
    void PushButton8_Click();  // Load Sample/Example Files
    void PushButton2_Click();  // Start Extrating
    void PushButton1_Click();  // Save Results As Text File
    void PushButton13_Click(); // Save Results As Excel File
    void PushButton6_Click();  // Copy Results To Clipboard
    void PushButton5_Click();  // Clear Results

    // Whether the spreadsheet program can be started; tells the user when it cannot.
    bool SaveResultsAsExcelFileIsExcelInstalled();

    // Pointer handlers.
    void PushButton_MouseMove();
    void Form_MouseMove();
    void ListView2_MouseMove();

    // File list: removing rows, and moving them by dragging. Positions are in the list's
    // viewport.
    void ListView1_MouseDown();
    void ListView1_ItemClick(const QModelIndex& item);
    void ListView1_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void ListView1_MouseUp();
    void ListView1_DblClick();
    void ListView1_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    bool IsDragging() const { return isDragging_; }
    const QPersistentModelIndex& DraggedItem() const { return draggedItem_; }
    // Drag and drop onto the file list.
    void ListView1_OLEDragOver(const QMimeData& data, Qt::DropAction& effect);
    void ListView1_OLEDragDrop(const QMimeData& data);

    // Results list: its context menu, from a right-click (`position` in the list's viewport)
    // or from the keyboard (the Menu key, Shift+F10: the current row).
    void ListView2_ContextMenu(QPoint position);
    void ListView2_ContextMenuKey();
    QMenu* ListView2Menu() const { return listView2Menu_; }
    ResultsMenu& ListView2MenuHandlers() { return *resultsMenu_; }

    // WindowSurface
    PointerState Pointer() const override { return pointer_; }
    void SetPointer(PointerState state) override;
    void SetProgressValue(int value) override;
    void SetProgressText(const QString& text) override;
    bool Closed() const override { return closed_; }

    const QString& AppTitle() const { return appTitle_; }
    const QString& ProgramFolder() const { return programFolder_; }
    bool HasCustomPointerImage() const { return handCursor_.has_value(); }
    bool RunInProgress() const { return run_->RunInProgress(); }

    ListModel& FileListModel() { return *fileModel_; }
    ListModel& ResultsModel() { return *resultsModel_; }
    ReportListView* ListView1() const { return listView1_; }
    ReportListView* ListView2() const { return listView2_; }
    CaptionProgressBar* ProgressBar1() const { return progressBar1_; }
    // The button with the given number (1..13), or null.
    QPushButton* PushButton(int number) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ApplySkin();
    void ApplyPointer();
    void ApplyListView1Pointer();
    bool ForwardListView1Event(QObject* watched, QEvent* event);
    bool ForwardListView2Event(QObject* watched, QEvent* event);
    void PopUpListView2Menu(int row, QPoint viewportPosition);
    void RemoveSelectedFile();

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

    ListModel* fileModel_ = nullptr;
    ListModel* resultsModel_ = nullptr;
    ReportListView* listView1_ = nullptr;
    ReportListView* listView2_ = nullptr;
    CaptionProgressBar* progressBar1_ = nullptr;
    std::array<QPushButton*, 14> buttons_{};

    std::unique_ptr<ExtractionRun> run_;
    std::unique_ptr<ResultsMenu> resultsMenu_;
    QMenu* listView2Menu_ = nullptr;
    PointerState pointer_ = PointerState::Default;
    std::optional<QCursor> handCursor_; // none when HAND-M.CUR is absent or unreadable
    bool closed_ = false;
    std::function<void()> exit_;

    // Row drag of the file list.
    bool isDragging_ = false;
    QPersistentModelIndex draggedItem_;         // the row that holds the dragged path
    QPersistentModelIndex hoverItem_;           // the row under the mouse, during one step only
    std::optional<QCursor> listView1DragImage_; // the list's pointer; none: the arrow
};

} // namespace fennaway
