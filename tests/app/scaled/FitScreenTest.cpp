// The window on a laptop's screen scaled by 2: 1600 by 1000 pixels, so 800 by 500 for the
// window. A program of its own: the scale and the screen are set before Qt starts.

#include "support/WindowFixture.h"

#include "ui/CaptionProgressBar.h"
#include "ui/ReportListView.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>

namespace fennaway::testing {
namespace {

const bool kScaledScreen = [] {
    ::setenv("QT_SCALE_FACTOR", "2", 1);
    ::setenv("QT_QPA_PLATFORM",
             "offscreen:configfile=" FENNAWAY_SOURCE_DIR "/tests/app/scaled/screen-1600x1000.json",
             1);
    return true;
}();

using FitScreenTest = WindowFixture;
using Button = MainWindow::Button;

// Every control, top to bottom and left to right, as the window shows them.
std::vector<QWidget*> ControlsInOrder(MainWindow& w) {
    return {w.fileList(),
            w.button(Button::AddFiles),
            w.button(Button::AddFolder),
            w.button(Button::ClearList),
            w.button(Button::LoadSamples),
            w.button(Button::StartRun),
            w.resultsList(),
            w.button(Button::SaveTextReport),
            w.button(Button::SaveSpreadsheet),
            w.button(Button::CopyToClipboard),
            w.button(Button::ClearResults),
            w.progressBar()};
}

// All inside the window and in their order: no two overlap, each row below the one before.
void ExpectLaidOutInOrder(MainWindow& w) {
    const std::vector<QWidget*> controls = ControlsInOrder(w);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->objectName().toStdString());
        const QRect place = controls[i]->geometry();
        EXPECT_TRUE(w.rect().contains(place)) << place.y() << " " << place.height();
        EXPECT_GE(place.height(), 27);
        if (i == 0)
            continue;
        const QRect before = controls[i - 1]->geometry();
        EXPECT_FALSE(place.intersects(before));
        EXPECT_TRUE(place.top() > before.bottom() ||
                    (place.top() == before.top() && place.left() > before.right()));
    }
    EXPECT_EQ(w.height() - w.progressBar()->geometry().bottom() - 1, 8);
}

TEST_F(FitScreenTest, TheWindowFitsTheScreenAndTheListsShrink) {
    ASSERT_TRUE(kScaledScreen);
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 500));
    MainWindow& w = ShownWindow();
    EXPECT_LT(w.height(), 500) << "room is left for the title bar";
    EXPECT_GE(w.frameGeometry().top(), 0);
    EXPECT_EQ(w.width(), 536);
    EXPECT_LT(w.fileList()->height(), 169);
    EXPECT_LT(w.resultsList()->height(), 169);
    ExpectLaidOutInOrder(w);
}

// Resizing the frame moves the controls with it, and the designed size gives back the
// designed places.
TEST_F(FitScreenTest, ResizingMovesTheControls) {
    MainWindow& w = ShownWindow();
    for (const QSize size : {QSize(700, 480), QSize(400, 360), QSize(536, 564)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        ExpectLaidOutInOrder(w);
        EXPECT_EQ(w.button(Button::ClearResults)->geometry().right(), size.width() - 9);
    }
    EXPECT_EQ(w.fileList()->geometry(), QRect(8, 8, 520, 169));
    EXPECT_EQ(w.resultsList()->geometry(), QRect(8, 285, 520, 169));
    EXPECT_EQ(w.button(Button::SaveSpreadsheet)->geometry(), QRect(272, 460, 256, 27));
}

} // namespace
} // namespace fennaway::testing
