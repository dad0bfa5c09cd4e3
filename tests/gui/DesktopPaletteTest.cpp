// The skinned window follows the desktop's palette, at start and when it switches while the
// program runs.
#include "gui/WindowFixture.h"

#include "support/DesktopPalette.h"
#include "ui/CaptionProgressBar.h"
#include "ui/ReportListView.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace fennaway::testing {
namespace {

// Each test here changes the application-wide palette, so the fixture puts back the palette that
// was in force when it was built, and a later test starts from the same desktop whatever this one
// set.
class DesktopPaletteTest : public WindowFixture {
protected:
    void TearDown() override {
        QApplication::setPalette(before_);
        WindowFixture::TearDown();
    }

    // Copies the built skin script into the program's folder; an empty read, from a build output
    // that is absent or unreadable, fails the test at once instead of letting it run the window
    // unskinned.
    void InstallSkin() {
        const QByteArray skin = [] {
            QFile f(QStringLiteral(FENNAWAY_BIN_DIR "/x/o.cjs"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_FALSE(skin.isEmpty()) << "build the fennaway_assets target first";
        WriteFile(ProgramPath("x/o.cjs"), skin);
    }

private:
    QPalette before_ = QApplication::palette();
};

// WCAG's contrast ratio of two colours, from their relative luminance.
double Luminance(QColor colour) {
    // Turns an sRGB channel in 0..1 into linear light: 0.5 gives ((0.5 + 0.055) / 1.055)^2.4,
    // about 0.214, while small values such as 0.03 fall on the straight part and give 0.03 /
    // 12.92.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}
// The ratio runs from 1 for equal colours to 21 for white on black, (1 + 0.05) / (0 + 0.05); the
// lighter luminance always goes on top, so the order of the arguments does not matter.
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of `area` that stand out from `background` by 3:1: their bounding box, and the
// share of each of its four edges that such pixels cover.
struct Outline {
    QRect box;
    double weakestEdge = 0; // 0..1
};
Outline OutlineAgainst(const QImage& image, const QRect& area, QColor background) {
    const auto strong = [&](int x, int y) {
        return Contrast(QColor(image.pixel(x, y)), background) >= 3.0;
    };
    QRect box;
    // The box grows over every strong pixel of the area, so one stray strong pixel far from the
    // control widens it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (strong(x, y))
                box |= QRect(x, y, 1, 1);
    Outline outline{box, 0};
    // A box under 3 pixels either way, including the empty box when nothing stands out, comes back
    // with weakestEdge 0, which fails any check on gaps.
    if (box.width() < 3 || box.height() < 3)
        return outline;
    // Counts strong pixels along one edge: a 10-pixel-wide box with 8 strong pixels on its top row
    // gives 0.8. Top and bottom edges step right from the left corners, left and right edges step
    // down from the top corners.
    const auto share = [&](QPoint from, QPoint step, int count) {
        int hits = 0;
        for (int i = 0; i < count; ++i)
            hits += strong(from.x() + i * step.x(), from.y() + i * step.y()) ? 1 : 0;
        return double(hits) / count;
    };
    // Only the weakest share is kept, so one broken edge is enough to fail a check.
    outline.weakestEdge = std::min(
        {share(box.topLeft(), {1, 0}, box.width()), share(box.bottomLeft(), {1, 0}, box.width()),
         share(box.topLeft(), {0, 1}, box.height()), share(box.topRight(), {0, 1}, box.height())});
    return outline;
}

TEST_F(DesktopPaletteTest, SkinFollowsASwitchBetweenLightAndDark) {
    const QByteArray skin = [] {
        QFile f(QStringLiteral(FENNAWAY_BIN_DIR "/x/o.cjs"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(skin.isEmpty()) << "build the fennaway_assets target first";
    WriteFile(ProgramPath("x/o.cjs"), skin);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(DesktopPalette(false));

    MainWindow& w = LoadedWindow();
    w.show();
    QApplication::processEvents();
    ASSERT_FALSE(w.styleSheet().isEmpty()) << "the skin was not applied";
    // The empty part of the results list, and the window's surface beside the progress bar.
    const QPoint inList = w.resultsList()->geometry().center();
    const QPoint onSurface(2, 2);
    // Light, dark, then light again: the return shows the skin follows a switch back, not only the
    // first change.
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette desktop = DesktopPalette(dark);
        QApplication::setPalette(desktop);
        QApplication::processEvents();
        const QImage shot = w.grab().toImage();
        // Colours are compared by their #rrggbb names, so alpha plays no part.
        EXPECT_EQ(QColor(shot.pixel(inList)).name(), desktop.color(QPalette::Base).name());
        EXPECT_EQ(QColor(shot.pixel(onSurface)).name(), desktop.color(QPalette::Window).name());
    }
    QApplication::setPalette(before);
    EXPECT_TRUE(dialogs.messages.empty()) << "re-applying the skin reported an error";
}

// An unticked box's edge stands out from its row, a tick from its box, and the progress
// chunk from the empty part of the bar, by the 3:1 that WCAG asks of controls: skinned or
// not, on a light desktop and a dark one.
TEST_F(DesktopPaletteTest, TickBoxesAndProgressStandOutOnLightAndDarkDesktops) {
    for (const bool skinned : {true, false}) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << (skinned ? "skinned, " : "unskinned, ") << (dark ? "dark" : "light"));
            // Drops the last case's window before its skin file and palette change, so each of the
            // four cases works on a window loaded under its own setup.
            mainWindow.reset();
            // The unskinned cases run with no skin file at all; the skinned ones copy it back
            // first.
            QFile::remove(ProgramPath("x/o.cjs"));
            if (skinned)
                InstallSkin();
            QApplication::setPalette(DesktopPalette(dark));
            MainWindow& w = LoadedWindow();
            ListModel& results = w.resultsModel();
            for (const char* tag : {"Make:", "Model:"})
                results.SetSubItem(results.AppendRow(QString::fromLatin1(tag)), 1, "x");
            results.ShowPendingRows();
            // Row 1 is ticked and row 0 stays unticked, giving one box of each kind to measure.
            results.SetChecked(1, true);
            w.progressBar()->setValue(50);
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            QApplication::processEvents();

            ReportListView* list = w.resultsList();
            const QImage rows = list->viewport()->grab().toImage();
            const auto rowArea = [&](int row) {
                const QRect cell = list->visualRect(list->model()->index(row, 0));
                // A square as tall as the row, widened by 2 pixels, from the row's left edge: for
                // a 20-pixel row that is 22 by 20 pixels.
                return QRect(cell.left(), cell.top(), cell.height() + 2, cell.height());
            };
            // The row's own colour, right of its short text.
            const auto rowColour = [&](int row) {
                const QRect cell = list->visualRect(list->model()->index(row, 0));
                // Samples 3 pixels in from the cell's right end, away from the short "Make:" or
                // "Model:" text.
                return QColor(rows.pixel(cell.right() - 3, cell.center().y()));
            };
            list->selectionModel()->clear();
            const Outline unticked = OutlineAgainst(rows, rowArea(0), rowColour(0));
            EXPECT_GE(unticked.box.width(), 8) << "no edge of the unticked box stands out";
            // At least 70% of every edge must stand out, so a border drawn as corners or dots
            // fails.
            EXPECT_GE(unticked.weakestEdge, 0.7) << "the unticked box's edge has gaps";

            const Outline ticked = OutlineAgainst(rows, rowArea(1), rowColour(1));
            ASSERT_GE(ticked.box.width(), 8);
            // Shrinking the box by 2 pixels on each side leaves its border out; the colour at the
            // new top-left corner is taken as the box's fill, against which the tick's pixels are
            // counted.
            const QRect inside = ticked.box.adjusted(2, 2, -2, -2);
            const QColor fill(rows.pixel(inside.topLeft()));
            int tickPixels = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    tickPixels += Contrast(QColor(rows.pixel(x, y)), fill) >= 3.0 ? 1 : 0;
            EXPECT_GE(tickPixels, 6) << "the tick does not stand out from its box";

            const QImage bar = w.progressBar()->grab().toImage();
            const int middle = bar.height() / 2;
            // At value 50 the point one eighth across lies in the filled half and the one seven
            // eighths across in the empty half, for a bar that fills from the left.
            const QColor chunk(bar.pixel(bar.width() / 8, middle));
            const QColor empty(bar.pixel(bar.width() * 7 / 8, middle));
            EXPECT_GE(Contrast(chunk, empty), 3.0)
                << "chunk " << chunk.name().toStdString() << " on " << empty.name().toStdString();
            // The caption reads on the chunk: its strokes stand out from it as text must.
            w.progressBar()->setValue(100);
            const QImage full = w.progressBar()->grab().toImage();
            const QColor under(full.pixel(full.width() / 8, middle));
            // Starts at 1, the ratio of a colour with itself, and keeps the highest ratio found in
            // the bar's middle third, 3 rows in from top and bottom; text is held to 4.5:1 where
            // controls need only 3:1.
            double strongest = 1;
            for (int y = 3; y < full.height() - 3; ++y)
                for (int x = full.width() / 3; x < full.width() * 2 / 3; ++x)
                    strongest = std::max(strongest, Contrast(QColor(full.pixel(x, y)), under));
            EXPECT_GE(strongest, 4.5) << "the caption is lost on the chunk";
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}

} // namespace
} // namespace fennaway::testing
