// A real box over the window (offscreen platform), driven through the platform's own event
// path: the window stays closable while the box is up, and takes no input meanwhile.

#include "platform/BoxLoop.h"
#include "platform/Dialogs.h"
#include "support/WindowFixture.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <utility>

namespace fennaway::testing {
namespace {

// Real message boxes over the window; `whenUp` runs once, inside the first box's own loop, and
// every later box is answered with OK.
class RealBoxes final : public Dialogs {
public:
    MessageAnswer Message(const QString& text, const QString& title, MessageButtons buttons,
                          MessageIcon icon) override {
        ++shown;
        QTimer::singleShot(0, [this] {
            if (auto act = std::exchange(whenUp, {}))
                act();
            else if (QDialog* box = OpenBox())
                box->close();
        });
        return QtDialogs(parent).Message(text, title, buttons, icon);
    }
    std::optional<QString> InputText(const QString& prompt, const QString& title,
                                     const QString& initial) override {
        return QtDialogs(parent).InputText(prompt, title, initial);
    }

    QWidget* parent = nullptr;
    int shown = 0;
    std::function<void()> whenUp;
};

class BoxOverWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        mainWindow =
            std::make_unique<MainWindow>(programDir.path(), Services{.dialogs = &boxes,
                                                                     .fileDialogs = &fileDialogs,
                                                                     .shell = &shell,
                                                                     .settings = &settings});
        mainWindow->setExitHandler([this] { ++exits; });
        boxes.parent = mainWindow.get();
        ShownWindow();
    }

    // Unreadable files: each brings its error box when the run reaches it.
    void AddMissingFiles(int count) {
        for (int i = 0; i < count; ++i)
            Window().fileModel().AppendRow(ProgramPath(QStringLiteral("missing%1.jpg").arg(i)));
        Window().fileModel().ShowPendingRows();
    }

    // The error box now up, once it is on screen.
    static QMessageBox* UpBox() {
        auto* box = qobject_cast<QMessageBox*>(OpenBox());
        EXPECT_NE(box, nullptr);
        if (box) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        }
        return box;
    }

    RealBoxes boxes;
};

// The close request as the display server hands it over: it must end the program while the
// first of a run of error boxes is up, the box goes, and no other comes.
TEST_F(BoxOverWindowTest, TheWindowsCloseRequestEndsTheProgramUnderAnErrorBox) {
    AddMissingFiles(3);
    bool dropped = false;
    boxes.whenUp = [&] {
        QMessageBox* box = UpBox();
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            Window().windowHandle());
        if (exits == 0) {
            dropped = true;
            if (box)
                box->close(); // so that the run goes on and the test ends
        }
    };
    Window().startRun();
    EXPECT_FALSE(dropped) << "the close request did not reach the window";
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(boxes.shown, 1);
    EXPECT_EQ(OpenBox(), nullptr);
}

// Clicks and keys meant for the window while the box is up do nothing; the box still waits
// for its answer, and gives it back to the run.
TEST_F(BoxOverWindowTest, TheWindowTakesNoInputWhileTheBoxIsUp) {
    AddMissingFiles(1);
    QPushButton* addFiles = Window().button(MainWindow::Button::AddFiles);
    QPushButton* clearList = Window().button(MainWindow::Button::ClearList);
    addFiles->setFocus();
    QWindow* window = Window().windowHandle();
    const auto centre = [&](QPushButton* button) {
        return button->mapTo(&Window(), button->rect().center());
    };
    bool answered = false;
    boxes.whenUp = [&] {
        QMessageBox* box = UpBox();
        if (!box)
            return;
        QTest::mouseClick(window, Qt::LeftButton, {}, centre(clearList));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre(addFiles));
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Delete);
        EXPECT_EQ(OpenBox(), box);
        EXPECT_TRUE(box->isVisible());
        box->button(QMessageBox::Ok)->click();
        answered = true;
    };
    Window().startRun();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(fileDialogs.openCalls.empty());
    EXPECT_EQ(Rows(), QStringList{ProgramPath(QStringLiteral("missing0.jpg"))});
    EXPECT_EQ(boxes.shown, 2); // the file's error, then "Done."
    EXPECT_EQ(exits, 0);
}

} // namespace
} // namespace fennaway::testing
