// The skinned window follows the desktop's palette, at start and when it switches while the
// program runs.
#include "gui/FormFixture.h"

#include "support/DesktopPalette.h"
#include "ui/ReportListView.h"

#include <QImage>

namespace fennaway::testing {
namespace {

using DesktopPaletteTest = FormFixture;

TEST_F(DesktopPaletteTest, SkinFollowsASwitchBetweenLightAndDark) {
    const QByteArray skin = [] {
        QFile f(QStringLiteral(FENNAWAY_BIN_DIR "/x/o.cjs"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(skin.isEmpty()) << "build the fennaway_assets target first";
    WriteFile(ProgramPath("x/o.cjs"), skin);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(DesktopPalette(false));

    Form1& w = LoadedForm();
    w.show();
    QApplication::processEvents();
    ASSERT_FALSE(w.styleSheet().isEmpty()) << "the skin was not applied";
    // The empty part of the results list, and the window's surface beside the progress bar.
    const QPoint inList = w.ListView2()->geometry().center();
    const QPoint onSurface(2, 2);
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette desktop = DesktopPalette(dark);
        QApplication::setPalette(desktop);
        QApplication::processEvents();
        const QImage shot = w.grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(inList)).name(), desktop.color(QPalette::Base).name());
        EXPECT_EQ(QColor(shot.pixel(onSurface)).name(), desktop.color(QPalette::Window).name());
    }
    QApplication::setPalette(before);
    EXPECT_TRUE(dialogs.messages.empty()) << "re-applying the skin reported an error";
}

} // namespace
} // namespace fennaway::testing
