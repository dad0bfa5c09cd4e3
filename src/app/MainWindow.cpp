#include "app/MainWindow.h"

#include "app/ApplicationTitle.h"
#include "export/ClipboardCopy.h"
#include "export/SpreadsheetExport.h"
#include "export/TextReport.h"
#include "filelist/AddFiles.h"
#include "filelist/AddFolder.h"
#include "filelist/SampleFiles.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/ImageFileAccess.h"
#include "platform/Shell.h"
#include "platform/Spreadsheet.h"
#include "platform/posix/FileAttributes.h"
#include "results/ResultsMenu.h"
#include "ui/CaptionProgressBar.h"
#include "ui/ContrastStyle.h"
#include "ui/CursorImage.h"
#include "ui/DropForwarder.h"
#include "ui/ErrorLocations.h"
#include "ui/GuardedOperation.h"
#include "ui/KeyboardAccess.h"
#include "ui/ListModel.h"
#include "ui/PaletteFollower.h"
#include "ui/ProgressIndicator.h"
#include "ui/ReportListView.h"
#include "ui/Settings.h"

#include <QCloseEvent>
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

enum class ClearFilesStep {
    Clear = 100,
};

enum class LoadSamplesStep {
    Load = 100,
};

// Column widths of the lists, in pixels.
constexpr int kFileColumnWidth = 466;
constexpr int kTagColumnWidth = 233;
constexpr int kValueColumnWidth = 233;

QFont ArialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

struct ButtonRow {
    MainWindow::Button role;
    const char* objectName; // what a skin selects the button by
    const char* caption;
    QRect geometry;
    void (MainWindow::*handler)();
};

const ButtonRow kButtonTable[] = {
    {MainWindow::Button::AddFiles,
     "PushButton4",
     "Add File(s)",
     {8, 183, 256, 27},
     &MainWindow::addFiles},
    {MainWindow::Button::AddFolder,
     "PushButton3",
     "Add All File(s) In Folder",
     {272, 183, 256, 27},
     &MainWindow::addFolder},
    {MainWindow::Button::ClearList,
     "PushButton7",
     "Clear List",
     {8, 217, 256, 27},
     &MainWindow::clearList},
    {MainWindow::Button::LoadSamples,
     "PushButton8",
     "Load Sample/Example Files",
     {272, 217, 256, 27},
     &MainWindow::loadSamples},
    {MainWindow::Button::StartRun,
     "PushButton2",
     "Start Extrating",
     {8, 251, 520, 27},
     &MainWindow::startRun},
    {MainWindow::Button::SaveTextReport,
     "PushButton1",
     "Save Results As Text File",
     {8, 460, 256, 27},
     &MainWindow::saveTextReport},
    {MainWindow::Button::SaveSpreadsheet,
     "PushButton13",
     "Save Results As Excel File",
     {272, 460, 256, 27},
     &MainWindow::saveSpreadsheet},
    {MainWindow::Button::CopyToClipboard,
     "PushButton6",
     "Copy Results To Clipboard",
     {8, 494, 256, 27},
     &MainWindow::copyToClipboard},
    {MainWindow::Button::ClearResults,
     "PushButton5",
     "Clear Results",
     {272, 494, 256, 27},
     &MainWindow::clearResults},
};
static_assert(std::size(kButtonTable) == MainWindow::kButtons);

} // namespace

MainWindow::MainWindow(QString programFolder, Services services, QWidget* parent)
    : QWidget(parent), programFolder_(std::move(programFolder)),
      appTitle_(ApplicationTitle(QString::fromLatin1(kProductName))), services_(services) {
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
    errorBox_ = std::make_unique<ErrorBox>(*services_.dialogs);
    context_ = std::make_unique<FeatureContext>(
        FeatureContext{*this, *errorBox_, appTitle_, programFolder_, *services_.dialogs,
                       *services_.fileDialogs, *services_.shell, *services_.settings,
                       *services_.spreadsheet, *services_.clipboard, *services_.fileAccess});
    exit_ = [] { std::_Exit(0); };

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

void MainWindow::buildControls() {
    setObjectName(QStringLiteral("Form1")); // the name skins select the window by
    setFont(ArialBold(9));
    resize(536, 564);
    setMouseTracking(true);

    fileModel_ = new ListModel(false, this);
    resultsModel_ = new ListModel(true, this);
    const auto makeList = [this](ListModel* model, const QString& name, const QRect& geometry,
                                 const QString& tip) {
        auto* view = new ReportListView(this);
        view->setObjectName(name);
        view->setModel(model);
        view->setGeometry(geometry);
        view->setFont(ArialBold(9));
        view->setToolTip(tip);
        view->viewport()->setMouseTracking(true);
        view->viewport()->installEventFilter(this);
        return view;
    };
    // The widgets keep the object names skins select them by.
    fileList_ = makeList(fileModel_, QStringLiteral("ListView1"), QRect(8, 8, 520, 169),
                         QStringLiteral("Drag and drop files here. Double-click item to remove "
                                        "it. Move | line to right and out of window to reveal "
                                        "full names."));
    resultsList_ = makeList(resultsModel_, QStringLiteral("ListView2"), QRect(8, 285, 520, 169),
                            QStringLiteral("Move | line to right and out of window to reveal full "
                                           "names."));
    fileList_->SetRowsMovedByHandlers(true);
    fileList_->installEventFilter(this); // keys
    // pressed() comes when the button goes down, after the view selected the row: the drag is
    // prepared before its first move.
    connect(fileList_, &QAbstractItemView::pressed, this, &MainWindow::fileListRowPressed);

    for (const ButtonRow& row : kButtonTable) {
        auto* button = new QPushButton(QString::fromLatin1(row.caption), this);
        button->setObjectName(QString::fromLatin1(row.objectName));
        button->setGeometry(row.geometry);
        button->setFont(ArialBold(11.25));
        button->setMouseTracking(true);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, row.handler);
        buttons_[static_cast<std::size_t>(row.role)] = button;
    }

    // Keyboard and screen readers: names for the lists and buttons, Return presses the
    // focused button, Space ticks a result row from either column.
    fileList_->setAccessibleName(QStringLiteral("File list"));
    resultsList_->setAccessibleName(QStringLiteral("Results list"));
    fileList_->setAccessibleDescription(fileList_->toolTip());
    resultsList_->setAccessibleDescription(resultsList_->toolTip());
    TickOnSpace(*resultsList_);
    resultsList_->installEventFilter(this); // the Menu key and Shift+F10
    resultsMenu_ = new QMenu(this);
    resultsMenu_->setObjectName(QStringLiteral("ListView2Menu"));
    resultsMenu_->setAccessibleName(QStringLiteral("Results list menu"));
    for (QPushButton* button : buttons_) {
        if (button) {
            button->setAccessibleName(button->text());
            PressOnReturn(*button);
        }
    }
    // The skin is drawn in the desktop's palette roles: a switch to dark or light redraws it.
    OnDesktopPaletteChange(*this, [this] {
        if (!styleSheet().isEmpty())
            applySkin();
    });

    progressBar_ = new CaptionProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setGeometry(8, 529, 520, 27);
    progressBar_->setValue(0);
    progressBar_->SetCaption(QStringLiteral("Progress Bar"));
    progress_ = std::make_unique<CaptionBarProgress>(*progressBar_);

    // Tick boxes and the progress chunk stand out on any desktop palette. Made after the
    // widgets that use it, so that it is deleted after them.
    auto* contrast = new ContrastStyle;
    contrast->setParent(this);
    resultsList_->setStyle(contrast);
    progressBar_->setStyle(contrast);

    // Tab order by tab index; the progress bar (index 2) takes no focus.
    QWidget* order[] = {fileList_,
                        resultsList_,
                        button(Button::SaveTextReport),
                        button(Button::SaveSpreadsheet),
                        button(Button::ClearResults),
                        button(Button::CopyToClipboard),
                        button(Button::AddFiles),
                        button(Button::AddFolder),
                        button(Button::StartRun),
                        button(Button::ClearList),
                        button(Button::LoadSamples)};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::load() {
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
    if (haveCursor) {
        op.Step(StartUpStep::LoadCursor, [&] {
            const auto cursor = LoadCursorFile(cursorPath);
            if (!cursor)
                throw std::runtime_error("Invalid picture");
            handCursor_ = *cursor;
        });
    }
    const auto checkSamples = [&] {
        if (services_.settings->Snapshot().isEmpty())
            RecordSampleList(programFolder_, *services_.settings);
    };
    op.Step(StartUpStep::CheckSampleList, checkSamples);
    op.Step(StartUpStep::CheckSampleListAgain, checkSamples);
    op.Step(StartUpStep::AddFileColumn, [&] { fileModel_->AddColumn(QStringLiteral("File(s)")); });
    op.Step(StartUpStep::SizeFileColumn, [&] { fileList_->setColumnWidth(0, kFileColumnWidth); });
    op.Step(StartUpStep::AddTagColumn, [&] { resultsModel_->AddColumn(QStringLiteral("Tag")); });
    op.Step(StartUpStep::SizeTagColumn, [&] { resultsList_->setColumnWidth(0, kTagColumnWidth); });
    op.Step(StartUpStep::AddValueColumn, [&] { resultsModel_->AddColumn(QStringLiteral("Value")); });
    op.Step(StartUpStep::SizeValueColumn, [&] { resultsList_->setColumnWidth(1, kValueColumnWidth); });
}

void MainWindow::applySkin() {
    const QString path = programFolder_ + QStringLiteral("/x/o.cjs");
    const int attributes = FileAttributes(path.toStdString());
    // Only a normal file counts: not a folder, not hidden, not system.
    if (attributes < 0 ||
        (attributes & (attribute::kHidden | attribute::kSystem | attribute::kDirectory)) != 0)
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    setStyleSheet(QString::fromUtf8(file.readAll()));
}

void MainWindow::exitProgram() {
    closed_ = true;
    // Copied text ends with the program unless a clipboard manager takes it: the window goes
    // at once, the manager gets its chance, and nothing of ours runs meanwhile.
    services_.clipboard->KeepAfterExit([this] { hide(); });
    if (exit_)
        exit_();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    exitProgram();
}

void MainWindow::SetPointer(PointerState state) {
    pointer_ = state;
    applyPointer();
}

void MainWindow::applyPointer() {
    switch (pointer_) {
    case PointerState::Busy:
        setCursor(Qt::WaitCursor);
        break;
    case PointerState::Custom:
        setCursor(handCursor_.value_or(QCursor(Qt::ArrowCursor)));
        break;
    case PointerState::Default:
        setCursor(Qt::ArrowCursor);
        break;
    }
    applyFileListPointer();
}

ProgressIndicator& MainWindow::Progress() {
    return *progress_;
}

void MainWindow::pointerOverButton() {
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
        if (!IsBusy())
            fileModel_->Clear();
    });
}

void MainWindow::loadSamples() {
    GuardedOperation<LoadSamplesStep> op(*errorBox_, kLoadSamplesLocation);
    op.Step(LoadSamplesStep::Load, [&] { LoadSampleFiles(*context_, *fileModel_); });
}

void MainWindow::startRun() {
    run_->Start();
}
void MainWindow::saveTextReport() {
    SaveResultsAsTextFile(*context_, *resultsModel_);
}
void MainWindow::saveSpreadsheet() {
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
