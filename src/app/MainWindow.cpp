#include "app/MainWindow.h"

#include "app/ApplicationTitle.h"
#include "export/ClipboardCopy.h"
#include "export/SpreadsheetExport.h"
#include "export/TextReport.h"
#include "filelist/AddFiles.h"
#include "filelist/AddFolder.h"
#include "filelist/DropFiles.h"
#include "filelist/SampleFiles.h"
#include "filelist/WindowScanHost.h"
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
#include "ui/RowDrag.h"
#include "ui/Settings.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace fennaway {
namespace {

constexpr int kTwipsPerPixel = 15;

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

QRect Twips(int left, int top, int width, int height) {
    const auto px = [](int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; };
    return {px(left), px(top), px(width), px(height)};
}

QFont ArialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

struct ButtonSpec {
    int number;
    const char* caption;
    QRect geometry;
};

} // namespace

Form1::Form1(QString programFolder, Services services, QWidget* parent)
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
    exit_ = [] { std::_Exit(0); };

    BuildControls();
    new DropForwarder(
        listView1_->viewport(),
        [this](const QMimeData& data, Qt::DropAction& effect) {
            ListView1_OLEDragOver(data, effect);
        },
        [this](const QMimeData& data) { ListView1_OLEDragDrop(data); });
    run_ = std::make_unique<ExtractionRun>(*fileModel_, *resultsModel_, *this, *services_.dialogs,
                                           *errorBox_, appTitle_, programFolder_,
                                           *services_.fileAccess);
    resultsMenu_ = std::make_unique<ResultsMenu>(*resultsModel_, *this, *services_.shell);
}

Form1::~Form1() {
    // The menu's entries hold row references into the results list: gone before the list.
    listView2Menu_->clear();
}

void Form1::BuildControls() {
    setObjectName(QStringLiteral("Form1"));
    setFont(ArialBold(9));
    resize(Twips(0, 0, 8040, 8460).size());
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
    listView1_ = makeList(fileModel_, QStringLiteral("ListView1"), Twips(120, 120, 7800, 2535),
                          QStringLiteral("Drag and drop files here. Double-click item to remove "
                                         "it. Move | line to right and out of window to reveal "
                                         "full names."));
    listView2_ = makeList(resultsModel_, QStringLiteral("ListView2"), Twips(120, 4280, 7800, 2535),
                          QStringLiteral("Move | line to right and out of window to reveal full "
                                         "names."));
    listView1_->SetRowsMovedByHandlers(true);
    listView1_->installEventFilter(this); // keys
    // pressed() comes when the button goes down, after the view selected the row: the drag is
    // prepared before its first move.
    connect(listView1_, &QAbstractItemView::pressed, this, &Form1::ListView1_ItemClick);

    const ButtonSpec specs[] = {
        {4, "Add File(s)", Twips(120, 2750, 3840, 405)},
        {3, "Add All File(s) In Folder", Twips(4080, 2750, 3840, 405)},
        {7, "Clear List", Twips(120, 3260, 3840, 405)},
        {8, "Load Sample/Example Files", Twips(4080, 3260, 3840, 405)},
        {2, "Start Extrating", Twips(120, 3770, 7800, 405)},
        {1, "Save Results As Text File", Twips(120, 6900, 3840, 405)},
        {13, "Save Results As Excel File", Twips(4080, 6900, 3840, 405)},
        {6, "Copy Results To Clipboard", Twips(120, 7410, 3840, 405)},
        {5, "Clear Results", Twips(4080, 7410, 3840, 405)},
    };
    for (const ButtonSpec& spec : specs) {
        auto* button = new QPushButton(QString::fromLatin1(spec.caption), this);
        button->setObjectName(QStringLiteral("PushButton%1").arg(spec.number));
        button->setGeometry(spec.geometry);
        button->setFont(ArialBold(11.25));
        button->setMouseTracking(true);
        button->installEventFilter(this);
        buttons_[static_cast<std::size_t>(spec.number)] = button;
    }
    connect(buttons_[4], &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(buttons_[3], &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(buttons_[7], &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(buttons_[8], &QPushButton::clicked, this, &Form1::PushButton8_Click);
    connect(buttons_[2], &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(buttons_[1], &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(buttons_[13], &QPushButton::clicked, this, &Form1::PushButton13_Click);
    connect(buttons_[6], &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(buttons_[5], &QPushButton::clicked, this, &Form1::PushButton5_Click);

    // Keyboard and screen readers: names for the lists and buttons, Return presses the
    // focused button, Space ticks a result row from either column.
    listView1_->setAccessibleName(QStringLiteral("File list"));
    listView2_->setAccessibleName(QStringLiteral("Results list"));
    listView1_->setAccessibleDescription(listView1_->toolTip());
    listView2_->setAccessibleDescription(listView2_->toolTip());
    TickOnSpace(*listView2_);
    listView2_->installEventFilter(this); // the Menu key and Shift+F10
    listView2Menu_ = new QMenu(this);
    listView2Menu_->setObjectName(QStringLiteral("ListView2Menu"));
    listView2Menu_->setAccessibleName(QStringLiteral("Results list menu"));
    for (QPushButton* button : buttons_) {
        if (button) {
            button->setAccessibleName(button->text());
            PressOnReturn(*button);
        }
    }
    // The skin is drawn in the desktop's palette roles: a switch to dark or light redraws it.
    OnDesktopPaletteChange(*this, [this] {
        if (!styleSheet().isEmpty())
            ApplySkin();
    });

    progressBar1_ = new CaptionProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setGeometry(Twips(120, 7930, 7800, 405));
    progressBar1_->setValue(0);
    progressBar1_->SetCaption(QStringLiteral("Progress Bar"));

    // Tick boxes and the progress chunk stand out on any desktop palette. Made after the
    // widgets that use it, so that it is deleted after them.
    auto* contrast = new ContrastStyle;
    contrast->setParent(this);
    listView2_->setStyle(contrast);
    progressBar1_->setStyle(contrast);

    // Tab order by tab index; the progress bar (index 2) takes no focus.
    QWidget* order[] = {listView1_,  listView2_,  buttons_[1], buttons_[13],
                        buttons_[5], buttons_[6], buttons_[4], buttons_[3],
                        buttons_[2], buttons_[7], buttons_[8]};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QPushButton* Form1::PushButton(int number) const {
    return number >= 0 && number < static_cast<int>(buttons_.size())
               ? buttons_[static_cast<std::size_t>(number)]
               : nullptr;
}

void Form1::Form_Load() {
    GuardedOperation<StartUpStep> op(*errorBox_, kStartUpLocation);
    const QString sep = QStringLiteral("/");
    op.Step(StartUpStep::ApplySkin, [&] { ApplySkin(); });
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
    op.Step(StartUpStep::AddFileColumn,
            [&] { fileModel_->AddColumn(QStringLiteral("File(s)"), 7000); });
    op.Step(StartUpStep::SizeFileColumn,
            [&] { listView1_->setColumnWidth(0, fileModel_->ColumnWidthTwips(0) / 15); });
    op.Step(StartUpStep::AddTagColumn,
            [&] { resultsModel_->AddColumn(QStringLiteral("Tag"), 3500); });
    op.Step(StartUpStep::SizeTagColumn,
            [&] { listView2_->setColumnWidth(0, resultsModel_->ColumnWidthTwips(0) / 15); });
    op.Step(StartUpStep::AddValueColumn,
            [&] { resultsModel_->AddColumn(QStringLiteral("Value"), 3500); });
    op.Step(StartUpStep::SizeValueColumn,
            [&] { listView2_->setColumnWidth(1, resultsModel_->ColumnWidthTwips(1) / 15); });
}

void Form1::ApplySkin() {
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

void Form1::Form_Unload() {
    closed_ = true;
    // Copied text ends with the program unless a clipboard manager takes it: the window goes
    // at once, the manager gets its chance, and nothing of ours runs meanwhile.
    services_.clipboard->KeepAfterExit([this] { hide(); });
    if (exit_)
        exit_();
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

void Form1::SetPointer(PointerState state) {
    pointer_ = state;
    ApplyPointer();
}

void Form1::ApplyPointer() {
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
    ApplyListView1Pointer();
}

// The file list shows its own pointer, except that the hourglass shows there too while busy.
void Form1::ApplyListView1Pointer() {
    if (pointer_ == PointerState::Busy)
        listView1_->setCursor(Qt::WaitCursor);
    else
        listView1_->setCursor(listView1DragImage_.value_or(QCursor(Qt::ArrowCursor)));
}

void Form1::SetProgressValue(int value) {
    progressBar1_->SetValueDeferred(value);
}
void Form1::SetProgressText(const QString& text) {
    progressBar1_->SetCaption(text);
}

void Form1::PushButton_MouseMove() {
    if (pointer_ != PointerState::Busy)
        SetPointer(PointerState::Custom);
}

void Form1::Form_MouseMove() {
    if (pointer_ != PointerState::Busy)
        SetPointer(PointerState::Default);
}

void Form1::ListView2_MouseMove() {
    Form_MouseMove();
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Moves that a child ignored arrive here too; only the window's own surface counts.
    if (childAt(event->position().toPoint()) == nullptr)
        Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (listView1_ && (watched == listView1_ || watched == listView1_->viewport())) {
        if (ForwardListView1Event(watched, event))
            return true;
    } else if (listView2_ && (watched == listView2_ || watched == listView2_->viewport()) &&
               ForwardListView2Event(watched, event)) {
        return true;
    } else if (event->type() == QEvent::MouseMove) {
        if (listView2_ && watched == listView2_->viewport())
            ListView2_MouseMove();
        else if (qobject_cast<QPushButton*>(watched))
            PushButton_MouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true when the list must not see the event.
bool Form1::ForwardListView1Event(QObject* watched, QEvent* event) {
    if (watched == listView1_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            ListView1_KeyDown(key->key(), key->modifiers());
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        ListView1_MouseDown();
        return false;
    case QEvent::MouseButtonDblClick:
        // The second press of a double-click; the list has nothing of its own to do with it.
        ListView1_MouseDown();
        ListView1_DblClick();
        return true;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        ListView1_MouseMove(mouse->buttons(), mouse->modifiers(), mouse->position().toPoint());
        return false;
    }
    case QEvent::MouseButtonRelease:
        ListView1_MouseUp();
        return false;
    default:
        return false;
    }
}

// Returns true when the list must not see the event.
bool Form1::ForwardListView2Event(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() == QContextMenuEvent::Mouse && watched == listView2_->viewport())
            ListView2_ContextMenu(request->pos());
        else
            ListView2_ContextMenuKey();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == listView2_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
            (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
            ListView2_ContextMenuKey();
            return true;
        }
    }
    return false;
}

void Form1::ListView2_ContextMenu(QPoint position) {
    PopUpListView2Menu(listView2_->indexAt(position).row(), position);
}

// The menu opens below the current row, or at the list's corner when there is none.
void Form1::ListView2_ContextMenuKey() {
    const QModelIndex current = listView2_->currentIndex();
    if (current.isValid()) {
        listView2_->RevealRow(current.row());
        PopUpListView2Menu(current.row(), listView2_->visualRect(current).bottomLeft());
    } else {
        PopUpListView2Menu(-1, QPoint(0, 0));
    }
}

// Shown without waiting for the choice: a run that yields to the event loop would otherwise
// stand still while the menu is open.
void Form1::PopUpListView2Menu(int row, QPoint viewportPosition) {
    resultsMenu_->Fill(*listView2Menu_, row);
    listView2Menu_->popup(listView2_->viewport()->mapToGlobal(viewportPosition));
}

void Form1::ListView1_MouseDown() {
    isDragging_ = true;
}

void Form1::ListView1_ItemClick(const QModelIndex& /*item*/) {
    // An icon names no hotspot: the drag image points from its top-left corner. Without a
    // readable drag.ico the arrow stays; the rest of the preparation does not depend on it.
    if (auto image = LoadCursorFile(programFolder_ + QStringLiteral("/drag.ico"), QPoint(0, 0))) {
        listView1DragImage_ = std::move(*image);
        ApplyListView1Pointer();
    }
    listView1_->setDragEnabled(false); // the list never starts a drag of its rows
    const int selected = listView1_->SelectedRow();
    draggedItem_ = selected >= 0 ? fileModel_->RowRef(selected) : QPersistentModelIndex();
}

void Form1::ListView1_MouseMove(Qt::MouseButtons /*button*/, Qt::KeyboardModifiers /*shift*/,
                                QPoint position) {
    Form_MouseMove();
    if (!isDragging_)
        return;
    // The view maps a point above or below its viewport to rows the user cannot see there.
    const QModelIndex hit = listView1_->viewport()->rect().contains(position)
                                ? listView1_->indexAt(position)
                                : QModelIndex();
    hoverItem_ = hit.isValid() ? fileModel_->RowRef(hit.row()) : QPersistentModelIndex();
    if (hoverItem_.isValid()) {
        const DragScroll bands = DragScrollBands(position.y(), listView1_->viewport()->height(),
                                                 listView1_->RowHeight());
        const RowDragStep step = DragRowOver(*fileModel_, draggedItem_, hoverItem_.row(), bands);
        if (step.selectRow >= 0)
            listView1_->SelectRow(step.selectRow);
        if (step.revealRow >= 0)
            listView1_->RevealRow(step.revealRow);
    }
    hoverItem_ = QPersistentModelIndex();
}

void Form1::ListView1_MouseUp() {
    isDragging_ = false;
    listView1DragImage_.reset();
    ApplyListView1Pointer();
}

void Form1::ListView1_DblClick() {
    RemoveSelectedFile();
}

void Form1::ListView1_KeyDown(int keyCode, Qt::KeyboardModifiers /*shift*/) {
    if (keyCode == Qt::Key_Delete) // whatever modifiers are held
        RemoveSelectedFile();
}

// Never under a running loop: the busy pointer marks one, and the row count stays.
void Form1::RemoveSelectedFile() {
    if (pointer_ == PointerState::Busy || fileModel_->RowCount() == 0)
        return;
    const int selected = listView1_->SelectedRow();
    if (selected < 0)
        return;
    fileModel_->RemoveRow(selected);
    // The row that took its place is selected, so Delete held down goes on down the list.
    if (fileModel_->RowCount() > 0)
        listView1_->SelectRow(std::min(selected, fileModel_->RowCount() - 1));
}

void Form1::ListView1_OLEDragOver(const QMimeData& data, Qt::DropAction& effect) {
    if (!OffersFileList(data))
        effect = Qt::IgnoreAction;
}

void Form1::ListView1_OLEDragDrop(const QMimeData& data) {
    // Not a guarded operation: whatever fails here must neither end the program nor touch the
    // lists beyond the rows already appended.
    try {
        WindowScanHost host(*this, *errorBox_);
        DropOnFileList(DroppedPaths(data), *fileModel_, host);
    } catch (...) {
    }
}

void Form1::PushButton4_Click() {
    AddSelectedFiles(*services_.fileDialogs, *services_.dialogs, *errorBox_, *fileModel_,
                     appTitle_);
}

void Form1::PushButton3_Click() {
    AddAllFilesInFolder(*services_.dialogs, *services_.fileDialogs, *services_.settings, *errorBox_,
                        *fileModel_, *this, appTitle_);
}

void Form1::PushButton7_Click() {
    GuardedOperation<ClearFilesStep> op(*errorBox_, kClearFilesLocation);
    op.Step(ClearFilesStep::Clear, [&] {
        if (pointer_ != PointerState::Busy)
            fileModel_->Clear();
    });
}

void Form1::PushButton8_Click() {
    GuardedOperation<LoadSamplesStep> op(*errorBox_, kLoadSamplesLocation);
    op.Step(LoadSamplesStep::Load, [&] {
        LoadSampleFiles(*fileModel_, programFolder_, *services_.settings, *services_.dialogs,
                        *services_.shell, appTitle_);
    });
}

void Form1::PushButton2_Click() {
    run_->Start();
}
void Form1::PushButton1_Click() {
    CaptionBarProgress bar(*progressBar1_);
    SaveResultsAsTextFile(*resultsModel_, *services_.fileDialogs, *this, &bar, *errorBox_);
}
void Form1::PushButton13_Click() {
    SpreadsheetExport(*resultsModel_, *this, *services_.spreadsheet, *services_.dialogs, *errorBox_,
                      appTitle_)
        .Run();
}
bool Form1::SaveResultsAsExcelFileIsExcelInstalled() {
    return fennaway::SaveResultsAsExcelFileIsExcelInstalled(*services_.spreadsheet,
                                                            *services_.dialogs, appTitle_);
}
void Form1::PushButton6_Click() {
    CopyResultsToClipboard(*resultsModel_, *services_.clipboard, *services_.dialogs, *errorBox_,
                           appTitle_);
}
void Form1::PushButton5_Click() {
    run_->ClearResults();
}

} // namespace fennaway
