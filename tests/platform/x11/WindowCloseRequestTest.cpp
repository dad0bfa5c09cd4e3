// The window manager's close request reaches the window while an error box is up, on a real
// X server (Xvfb): Qt would drop it for a window that a modal box blocks before any close event
// is made, so only a real display shows whether it gets through.

#include "app/MainWindow.h"
#include "platform/BoxLoop.h"
#include "platform/Dialogs.h"
#include "rows/ResultRows.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeShell.h"
#include "support/OwnDisplay.h"
#include "support/QtApp.h"
#include "support/ScratchFiles.h"
#include "support/X11CloseRequest.h"
#include "ui/ListModel.h"
#include "ui/Settings.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fennaway::testing {
namespace {

// Real message boxes over the window, counted; `whenUp` runs inside each box's own event loop,
// once the box is shown.
class CountedBoxes final : public Dialogs {
public:
    MessageAnswer Message(const QString& text, const QString& title, MessageButtons buttons,
                          MessageIcon icon) override {
        ++shown;
        ++open;
        QTimer::singleShot(0, [this] {
            if (whenUp)
                whenUp();
        });
        const MessageAnswer answer = QtDialogs(parent).Message(text, title, buttons, icon);
        --open;
        return answer;
    }
    std::optional<QString> InputText(const QString& prompt, const QString& title,
                                     const QString& initial) override {
        return QtDialogs(parent).InputText(prompt, title, initial);
    }

    QWidget* parent = nullptr;
    int shown = 0;
    int open = 0; // boxes whose event loop is running now
    std::function<void()> whenUp;
};

class WindowCloseRequestTest : public OwnDisplayTest {
protected:
    void SetUp() override {
        OwnDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(programDir.isValid() && settingsDir.IsValid());
    }

    QTemporaryDir programDir;
    ScratchSettings settingsDir;
    CountedBoxes boxes;
    FakeFileDialogs fileDialogs;
    FakeShell shell;
    Settings settings;
};

// Every unreadable file of a run brings its box; the close box, pressed while the first is up,
// ends the program there and then: the box goes, no other comes, and no further file is read.
TEST_F(WindowCloseRequestTest, TheCloseBoxEndsTheRunWhileAnErrorBoxIsUp) {
    MainWindow w(programDir.path(), Services{&boxes, &fileDialogs, &shell, &settings});
    boxes.parent = &w;
    w.load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    int exits = 0;
    int boxesOpenAtExit = -1;
    w.setExitHandler([&] {
        ++exits;
        boxesOpenAtExit = boxes.open;
    });
    for (int i = 0; i < 5; ++i)
        w.fileModel().AppendRow(programDir.filePath(QStringLiteral("missing%1.jpg").arg(i)));
    w.fileModel().ShowPendingRows();

    bool sent = false;
    bool dropped = false;
    boxes.whenUp = [&] {
        QDialog* box = OpenBox();
        ASSERT_NE(box, nullptr);
        if (!sent) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            sent = SendCloseRequest(static_cast<xcb_window_t>(w.winId()));
            EXPECT_TRUE(sent);
            if (sent && QTest::qWaitFor([&] { return exits > 0; }, 5000))
                return;
            dropped = true;
        }
        // Not ended by the request: the box goes as if OK were pressed, so that the run ends.
        box->close();
    };
    w.startRun();

    EXPECT_FALSE(dropped) << "the close request did not end the program";
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(boxesOpenAtExit, 1);
    EXPECT_EQ(boxes.shown, 1);
    // The first file's rows only: its name and what its read said.
    std::vector<std::string> files;
    for (int i = 0; i < w.resultsModel().Size(); ++i)
        if (w.resultsModel().Text(i).toStdString() == kFileRowTag)
            files.push_back(w.resultsModel().SubItem(i, 1).toStdString());
    EXPECT_EQ(files, std::vector{programDir.filePath("missing0.jpg").toStdString()});
}

} // namespace
} // namespace fennaway::testing
