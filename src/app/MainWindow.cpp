#include "app/MainWindow.h"

#include "app/ApplicationTitle.h"
#include "ui/CaptionProgressBar.h"
#include "ui/CursorImage.h"
#include "ui/GuardedOperation.h"
#include "ui/KeyboardAccess.h"
#include "ui/PaletteFollower.h"
#include "ui/ListModel.h"
#include "ui/ReportListView.h"
#include "ui/Settings.h"
#include "filelist/AddFiles.h"
#include "filelist/SampleFiles.h"
#include "platform/Dialogs.h"
#include "platform/FileAttributes.h"
#include "platform/FileDialogs.h"
#include "platform/Shell.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cstdlib>
#include <stdexcept>

namespace fennaway {
namespace {

constexpr int kTwipsPerPixel = 15;
const QString kLoadLocation = QStringLiteral("in Fennaway2021/08/31.Form1.Form_Load ");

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
    errorBox_ = std::make_unique<ErrorBox>(*services_.dialogs);
    exit_ = [] { std::_Exit(0); };

    BuildControls();
    run_ = std::make_unique<ExtractionRun>(*fileModel_, *resultsModel_, *this, *services_.dialogs,
                                           *errorBox_, appTitle_, programFolder_);
}

Form1::~Form1() = default;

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
    GuardedOperation op(*errorBox_, kLoadLocation);
    const QString sep = QStringLiteral("/");
    op.Step(100, [&] { ApplySkin(); });
    op.Step(104, [&] {
        setWindowTitle(QString::fromLatin1(kProductName));
        const QString iconPath = programFolder_ + sep + QStringLiteral("fennaway.png");
        if (QFileInfo::exists(iconPath))
            setWindowIcon(QIcon(iconPath));
        // The application title was derived from the product name when the window was made.
    });
    const QString cursorPath = programFolder_ + sep + QStringLiteral("HAND-M.CUR");
    bool haveCursor = false;
    op.Step(106, [&] { haveCursor = FileExists(cursorPath); });
    if (haveCursor) {
        op.Step(108, [&] {
            const auto cursor = LoadCursorFile(cursorPath);
            if (!cursor)
                throw std::runtime_error("Invalid picture");
            handCursor_ = *cursor;
        });
    }
    const auto checkSamples = [&] {
        if (services_.settings->Read(QStringLiteral("Snapshot"), QString()).isEmpty())
            RecordSampleList(programFolder_, *services_.settings);
    };
    op.Step(110, checkSamples);
    op.Step(126, checkSamples);
    op.Step(128, [&] { fileModel_->AddColumn(QStringLiteral("File(s)"), 7000); });
    op.Step(130, [&] { listView1_->setColumnWidth(0, fileModel_->ColumnWidthTwips(0) / 15); });
    op.Step(132, [&] { resultsModel_->AddColumn(QStringLiteral("Tag"), 3500); });
    op.Step(134, [&] { listView2_->setColumnWidth(0, resultsModel_->ColumnWidthTwips(0) / 15); });
    op.Step(136, [&] { resultsModel_->AddColumn(QStringLiteral("Value"), 3500); });
    op.Step(138, [&] { listView2_->setColumnWidth(1, resultsModel_->ColumnWidthTwips(1) / 15); });
}

void Form1::ApplySkin() {
    const QString path = programFolder_ + QStringLiteral("/x/o.cjs");
    const int attributes = FileAttributes(path);
    // Only a normal file counts: not a folder, not hidden, not system.
    if (attributes < 0 || (attributes & (2 | 4 | 16)) != 0)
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

void Form1::ListView1_MouseMove() {
    Form_MouseMove();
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
    if (event->type() == QEvent::MouseMove) {
        if (listView1_ && watched == listView1_->viewport())
            ListView1_MouseMove();
        else if (listView2_ && watched == listView2_->viewport())
            ListView2_MouseMove();
        else if (qobject_cast<QPushButton*>(watched))
            PushButton_MouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::PushButton4_Click() {
    AddSelectedFiles(*services_.fileDialogs, *services_.dialogs, *errorBox_, *fileModel_,
                     appTitle_);
}

void Form1::PushButton3_Click() {}

void Form1::PushButton7_Click() {
    GuardedOperation op(*errorBox_,
                        QStringLiteral("in Fennaway2021/08/31.Form1.PushButton7_Click "));
    op.Step(100, [&] {
        if (pointer_ != PointerState::Busy)
            fileModel_->Clear();
    });
}

void Form1::PushButton8_Click() {
    GuardedOperation op(*errorBox_,
                        QStringLiteral("in Fennaway2021/08/31.Form1.PushButton8_Click "));
    op.Step(100, [&] {
        LoadSampleFiles(*fileModel_, programFolder_, *services_.settings, *services_.dialogs,
                        *services_.shell, appTitle_);
    });
}

void Form1::PushButton2_Click() {
    run_->Start();
}
void Form1::PushButton1_Click() {}
void Form1::PushButton13_Click() {}
void Form1::PushButton6_Click() {}
void Form1::PushButton5_Click() {
    run_->ClearResults();
}

} // namespace fennaway
