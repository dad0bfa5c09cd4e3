// The window's widgets: where each stands, its caption and the object name a skin selects it by.

#include "app/MainWindow.h"

#include "ui/AccessibleInterfaces.h"
#include "ui/CaptionProgressBar.h"
#include "ui/ContrastStyle.h"
#include "ui/KeyboardAccess.h"
#include "ui/ListModel.h"
#include "ui/PaletteFollower.h"
#include "ui/ProgressIndicator.h"
#include "ui/ReportListView.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

namespace fennaway {
namespace {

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

// The window as designed: two lists, each with rows of buttons below it, then the progress bar.
constexpr QSize kDesignedSize(536, 564);
constexpr int kMargin = 8;
constexpr QRect kFileListPlace(8, 8, 520, 169);
constexpr QRect kResultsListPlace(8, 285, 520, 169);
constexpr QRect kProgressBarPlace(8, 529, 520, 27);
// Below this a list shows no row; the buttons below it would crowd out the other list.
constexpr int kSmallestListHeight = 48;

// Where a control designed at `designed` stands in a window of `size`: the two lists take
// the height the window gains or lacks, half each, and what is below a list moves with it;
// the two columns of buttons share the width.
QRect PlaceInWindow(const QRect& designed, const QSize& size) {
    const int lacking = kDesignedSize.height() - size.height();
    const int fileListLacks = lacking / 2;
    const int resultsListLacks = lacking - fileListLacks;
    int top = designed.top();
    int height = designed.height();
    if (designed == kFileListPlace) {
        height -= fileListLacks;
    } else if (designed == kResultsListPlace) {
        top -= fileListLacks;
        height -= resultsListLacks;
    } else if (designed.top() > kResultsListPlace.top()) {
        top -= lacking;
    } else if (designed.top() > kFileListPlace.top()) {
        top -= fileListLacks;
    }
    const int fullWidth = size.width() - 2 * kMargin;
    const int columnWidth = (fullWidth - kMargin) / 2;
    int left = kMargin;
    int width = fullWidth;
    if (designed.width() < kFileListPlace.width()) {
        width = columnWidth;
        if (designed.left() > kMargin) {
            left = kMargin + columnWidth + kMargin;
            width = size.width() - kMargin - left;
        }
    }
    return QRect(left, top, width, height);
}

} // namespace

void MainWindow::buildControls() {
    InstallAccessibleInterfaces();
    setObjectName(QStringLiteral("Form1")); // the name skins select the window by
    setFont(ArialBold(9));
    resize(kDesignedSize);
    const int lacking =
        kFileListPlace.height() + kResultsListPlace.height() - 2 * kSmallestListHeight;
    setMinimumSize(kDesignedSize.width() / 2, kDesignedSize.height() - lacking);
    setMouseTracking(true);

    fileModel_ = new ListModel(false, this);
    resultsModel_ = new ListModel(true, this);
    const auto makeList = [this](ListModel* model, const QString& name, const QRect& geometry,
                                 const QString& tip) {
        auto* view = new ReportListView(this);
        view->setObjectName(name);
        view->setModel(model);
        designedPlaces_.emplace_back(view, geometry);
        view->setFont(ArialBold(9));
        view->setToolTip(tip);
        view->viewport()->setMouseTracking(true);
        view->viewport()->installEventFilter(this);
        return view;
    };
    // The widgets keep the object names skins select them by.
    fileList_ = makeList(fileModel_, QStringLiteral("ListView1"), kFileListPlace,
                         QStringLiteral("Drag and drop files here. Double-click item to remove "
                                        "it. Move | line to right and out of window to reveal "
                                        "full names."));
    resultsList_ = makeList(resultsModel_, QStringLiteral("ListView2"), kResultsListPlace,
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
        designedPlaces_.emplace_back(button, row.geometry);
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
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setAccessibleName(QStringLiteral("Progress"));
    designedPlaces_.emplace_back(progressBar_, kProgressBarPlace);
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

    placeControls();
    fitToScreen();
}

void MainWindow::placeControls() {
    for (const auto& [control, designed] : designedPlaces_)
        control->setGeometry(PlaceInWindow(designed, size()));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

// Centred on the screen as designed where it fits; on a smaller screen (1920 by 1080 at 200%)
// the window with its title bar takes the available area and the lists shrink.
void MainWindow::fitToScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame is not known before the window is shown; the title bar is most of it.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QSize room(available.width(), available.height() - titleBar);
    if (size().width() <= room.width() && size().height() <= room.height()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(available.center());
        move(frame.topLeft());
        return;
    }
    resize(size().boundedTo(room).expandedTo(minimumSize()));
    move(available.left() + (available.width() - width()) / 2, available.top());
}

} // namespace fennaway
