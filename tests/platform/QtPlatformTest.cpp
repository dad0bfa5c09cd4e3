// The Qt adapters: boxes are answered by a timer while they run (offscreen platform).

#include "platform/BoxLoop.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/Shell.h"
#include "platform/Yield.h"

#include "support/QtApp.h"
#include "support/ScratchFiles.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace fennaway {
namespace {

using testing::EnsureQApplication;

// Runs `act` on the box of type T as soon as it shows.
template <typename T> void WhenShown(std::function<void(T*)> act) {
    // Message and the other calls block until their box closes, so this timer polls every 5 ms
    // from inside the box's own event loop. It must be armed before the call.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Until the box that OpenBox reports is a T, the timer keeps polling.
        if (auto* widget = qobject_cast<T*>(OpenBox())) {
            // Stopped and marked for deletion before act runs, so a click that spins a nested loop
            // cannot fire the timer a second time. deleteLater waits until control returns to an
            // event loop.
            timer->stop();
            timer->deleteLater();
            act(widget);
        }
    });
    timer->start(5);
}

TEST(QtDialogs, MessageBoxShowsTheExactTitleTextButtonsAndIcon) {
    EnsureQApplication();
    QtDialogs dialogs(nullptr);
    QString title, text;
    QMessageBox::Icon icon{};
    QMessageBox::StandardButtons buttons;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    // "\r\n" and a lone "\r" each become "\n" in the box's text, so "\r\r" gives an empty line.
    // Exclamation shows the Warning icon.
    EXPECT_EQ(dialogs.Message("Failed\r\nin X at line 100\r\rPlease email", "Application Error",
                              MessageButtons::Ok, MessageIcon::Exclamation),
              MessageAnswer::Ok);
    EXPECT_EQ(title, "Application Error");
    EXPECT_EQ(text, "Failed\nin X at line 100\n\nPlease email");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

// A short message must not narrow the box below its title: decorations drawn by the toolkit
// (Wayland) cut the title to the box's width.
TEST(QtDialogs, MessageBoxIsAsWideAsItsTitleNeeds) {
    EnsureQApplication();
    QtDialogs dialogs(nullptr);
    for (const QString& title :
         {QStringLiteral("Fennaway"),
          QStringLiteral("Fennaway - photographs of a long summer holiday")}) {
        SCOPED_TRACE(title.toStdString());
        int width = 0;
        int needed = 0;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            // TitleWidth must exceed the bare text width in the title bar font. The box must be at
            // least that wide, even for a one-word message.
            needed = TitleWidth(*box, title);
            box->button(QMessageBox::Ok)->click();
        });
        dialogs.Message("Done.", title, MessageButtons::Ok, MessageIcon::None);
        EXPECT_GT(
            needed,
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title));
        EXPECT_GE(width, needed);
    }
}

TEST(QtDialogs, YesNoBoxAnswersWithThePressedButton) {
    EnsureQApplication();
    QtDialogs dialogs(nullptr);
    for (const auto& [button, answer] :
         {std::pair{QMessageBox::Yes, MessageAnswer::Yes}, {QMessageBox::No, MessageAnswer::No}}) {
        QMessageBox::Icon icon{};
        QMessageBox::StandardButtons buttons;
        // A structured binding cannot be captured by name before C++20, so button is copied into
        // the capture.
        WhenShown<QMessageBox>([&, button = button](QMessageBox* box) {
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(button)->click();
        });
        // The Yes/No box has no icon, and its answer follows the clicked button.
        EXPECT_EQ(dialogs.Message("Open?", "Fennaway", MessageButtons::YesNo, MessageIcon::None),
                  answer);
        EXPECT_EQ(icon, QMessageBox::NoIcon);
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    }
}

TEST(QtFileDialogs, TypedNamesFromTwoFoldersComeBackAsTheChosenFiles) {
    EnsureQApplication();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath("p/sub");
    testing::WriteFile(root.filePath("p/base.jpg"));
    testing::WriteFile(folder + "/0001.jpg");
    QtFileDialogs fileDialogs(nullptr);
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        // Opening on p/sub and typing ../base.jpg reaches up into p, so the chosen names span two
        // folders.
        dialog->setDirectory(folder);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(R"("../base.jpg" "0001.jpg")");
        // QFileDialog::accept is protected; calling it through the QDialog pointer still
        // dispatches to it virtually.
        static_cast<QDialog*>(dialog)->accept(); // the dialog's own check of the names runs
    });
    const QStringList parts =
        fileDialogs.OpenFiles("Add File(s)", "All Files (*.*)|*.*|").split(QChar(0));
    // Expects the folder plus two names. If the count is wrong, the joined parts in the message
    // show what came back.
    ASSERT_EQ(parts.size(), 3) << parts.join('|').toStdString();
    QStringList chosen;
    for (qsizetype i = 1; i < parts.size(); ++i)
        chosen << QFileInfo(parts[0] + "/" + parts[i]).canonicalFilePath();
    EXPECT_EQ(chosen, QStringList({QFileInfo(root.filePath("p/base.jpg")).canonicalFilePath(),
                                   QFileInfo(folder + "/0001.jpg").canonicalFilePath()}));
}

TEST(QtDialogs, InputBoxGivesTheTextOrNothingOnCancel) {
    EnsureQApplication();
    QtDialogs dialogs(nullptr);
    QString label, title, initial;
    WhenShown<QInputDialog>([&](QInputDialog* box) {
        label = box->labelText();
        title = box->windowTitle();
        initial = box->textValue();
        box->setTextValue("jpg");
        box->accept();
    });
    EXPECT_EQ(dialogs.InputText("Enter:\r\r(* for all)", "Fennaway", "*"), QString("jpg"));
    EXPECT_EQ(label, "Enter:\n\n(* for all)");
    EXPECT_EQ(title, "Fennaway");
    EXPECT_EQ(initial, "*");

    WhenShown<QInputDialog>([](QInputDialog* box) { box->reject(); });
    // Cancel gives nullopt, while accepting an empty field (below) gives an empty string, so
    // callers can tell the two apart.
    EXPECT_EQ(dialogs.InputText("Enter:", "Fennaway", "*"), std::nullopt);

    WhenShown<QInputDialog>([](QInputDialog* box) {
        box->setTextValue("");
        box->accept();
    });
    EXPECT_EQ(dialogs.InputText("Enter:", "Fennaway", "*"), QString(""));
}

TEST(QtFileDialogs, FolderPickerIsTitledAsGivenOpensOnTheFolderAndGivesItBack) {
    EnsureQApplication();
    QTemporaryDir last;
    ASSERT_TRUE(last.isValid());
    QtFileDialogs fileDialogs(nullptr);
    QString title, opened;
    bool foldersOnly = false;
    WhenShown<QFileDialog>([&](QFileDialog* box) {
        title = box->windowTitle();
        opened = box->directory().absolutePath();
        foldersOnly = box->fileMode() == QFileDialog::Directory;
        // accept is protected on QFileDialog, so it is invoked through the meta-object.
        QMetaObject::invokeMethod(box, "accept");
    });
    EXPECT_EQ(fileDialogs.PickFolder("Please select folder:", last.path()), last.path());
    EXPECT_EQ(title, "Please select folder:");
    EXPECT_EQ(opened, QDir(last.path()).absolutePath());
    EXPECT_TRUE(foldersOnly);

    WhenShown<QFileDialog>([](QFileDialog* box) { box->reject(); });
    // Rejecting the picker gives an empty path.
    EXPECT_EQ(fileDialogs.PickFolder("Please select folder:", last.path()), "");
}

// Collects the URLs handed to it. Q_OBJECT lets Open be found as a slot by name, which needs the
// moc output included at the end of the file.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};

TEST(QtShell, OpensTheFoldersFileUrl) {
    EnsureQApplication();
    UrlCatcher catcher;
    // QDesktopServices hands every file URL to catcher's Open instead of the desktop, so nothing
    // actually opens during the test.
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    QtShell shell;
    shell.OpenFolder("/opt/fennaway/Samples/");
    // The quoted form must give the same URL, because the quotes are not part of the path.
    shell.OpenFolder("\"/opt/fennaway/Samples/\"");
    // Unset so that later tests get the default handling of file URLs back.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile("/opt/fennaway/Samples/"));
    EXPECT_EQ(catcher.urls[1], QUrl::fromLocalFile("/opt/fennaway/Samples/"));
}

// Counts the event loop's runs: the dispatcher wakes once at the start of each.
int LoopRunsOverCalls(int calls) {
    int runs = 0;
    // The lambda holds runs by reference, so it is disconnected before runs goes out of scope.
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++runs; });
    for (int i = 0; i < calls; ++i) {
        YieldToEventLoop();
    }
    QObject::disconnect(counting);
    return runs;
}

TEST(YieldToEventLoop, RunsTheLoopAtMostOnceAFrameUnlessToldOtherwise) {
    EnsureQApplication();
    SetYieldEveryCall(true);
    // When told to yield on every call, each call runs the loop at least once.
    EXPECT_GE(LoopRunsOverCalls(2000), 2000);
    SetYieldEveryCall(false);
    // Two thousand calls take far less than the 20 s that one loop run each would allow.
    EXPECT_LT(LoopRunsOverCalls(2000), 1000);
}

} // namespace
} // namespace fennaway

#include "QtPlatformTest.moc"
