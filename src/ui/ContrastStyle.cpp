/*
 * Measures WCAG contrast from sRGB relative luminance and finds, by halving an interval, the shade
 * nearest a background that reaches a given ratio. The proxy style uses this to draw tick boxes
 * and the progress bar's filled part itself, and hands every other element to the desktop style. A
 * box's edge aims at 3:1 against the Base colour and its tick or dash at 4.5:1. The bar's filled
 * part aims at 3:1 against Base, and its caption is drawn in WindowText over both the filled and
 * the empty part.
 */
#include "ui/ContrastStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace fennaway {
namespace {

// The 3:1 that WCAG asks of a control's edge against what lies next to it.
constexpr double kControlContrast = 3.0;

// Each gamma-encoded channel is first made linear by the sRGB curve, then weighted, with green
// counting most; white gives 0.2126 + 0.7152 + 0.0722 = 1 and black gives 0.
double Luminance(QColor colour) {
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// Plain per-channel interpolation of the encoded values: share 0 gives `from`, 1 gives `to`. The
// result is opaque whatever the inputs' alpha, since fromRgbF is given no alpha.
QColor Mix(QColor from, QColor to, double share) {
    const auto channel = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(static_cast<float>(channel(from.redF(), to.redF())),
                            static_cast<float>(channel(from.greenF(), to.greenF())),
                            static_cast<float>(channel(from.blueF(), to.blueF())));
}

} // namespace

// The lighter luminance over the darker, each plus 0.05 so that black stays finite: white on black
// is 1.05 / 0.05 = 21, and equal colours give 1.
double ContrastRatio(QColor a, QColor b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor StandingOut(QColor background, QColor towards, double ratio) {
    // Rounding to 8-bit channels can lose a little; aim a shade beyond the ratio.
    const double aim = ratio * 1.01;
    // When `towards` itself falls short, the way leads instead to black or white, whichever
    // contrasts more with the background. If even that one falls short, `far` never moves from 1
    // and that extreme is returned.
    if (ContrastRatio(background, towards) < aim) {
        const QColor black(Qt::black);
        const QColor white(Qt::white);
        towards =
            ContrastRatio(background, black) > ContrastRatio(background, white) ? black : white;
    }
    // Contrast grows along the way; halve the interval down to about one channel step.
    double near = 0;
    double far = 1;
    // `far` always meets the aim and `near` falls short of it. Nine halvings bring the interval
    // from 1 down to 1/512, about half of one 8-bit step. For a ratio of 3 the aim is 3.03, and
    // `far` is the nearest share found that reaches it.
    while (far - near > 1.0 / 512) {
        const double middle = (near + far) / 2;
        (ContrastRatio(background, Mix(background, towards, middle)) >= aim ? far : near) = middle;
    }
    return Mix(background, towards, far);
}

void ContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    // Only tick boxes, in item view cells and on plain check boxes, are drawn here.
    if (element != PE_IndicatorItemViewItemCheck && element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& palette = option->palette;
    const QColor fill = palette.color(QPalette::Base);
    const QColor ink = palette.color(QPalette::Text);
    // A square as large as the smaller side, centred in the option's rect. It is one pixel smaller
    // than `side` so that the one-pixel outline covers exactly `side` pixels.
    const int side = std::min(option->rect.width(), option->rect.height());
    QRectF box(0, 0, side - 1, side - 1);
    box.moveCenter(QRectF(option->rect).center());
    painter->save();
    // Without antialiasing the one-pixel edge falls on whole pixels and stays sharp.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(StandingOut(fill, ink, kControlContrast), 1));
    painter->setBrush(fill);
    painter->drawRect(box);
    // A ticked box gets a tick, a partly ticked one (NoChange) a level dash, and an unticked one
    // only its edge.
    if (option->state & (State_On | State_NoChange)) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        // The pen widens with the box, but never below 1.5: for a side of 14 it is 14 / 7 = 2.
        painter->setPen(QPen(StandingOut(fill, ink, 4.5), std::max(1.5, side / 7.0), Qt::SolidLine,
                             Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        // The mark is inset by 22% of the side on every edge.
        const QRectF in = box.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22);
        if (option->state & State_On) {
            QPainterPath tick;
            tick.moveTo(in.left(), in.center().y());
            // The tick runs from the middle of the left edge down to the bottom at 40% of the
            // width, then up to the top right corner.
            tick.lineTo(in.left() + in.width() * 0.4, in.bottom());
            tick.lineTo(in.right(), in.top());
            painter->drawPath(tick);
        } else {
            painter->drawLine(QPointF(in.left(), in.center().y()),
                              QPointF(in.right(), in.center().y()));
        }
    }
    painter->restore();
}

void ContrastStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    // The label has to be checked first, because it too carries a progress bar option.
    if (element == CE_ProgressBarLabel && bar != nullptr) {
        // One colour over the chunk and beside it: the chunk's shade is chosen for it.
        drawItemText(painter, bar->rect, Qt::AlignCenter | Qt::TextSingleLine, bar->palette,
                     bar->state & State_Enabled, bar->text, QPalette::WindowText);
        return;
    }
    // A bar whose maximum does not exceed its minimum, the busy bar, is left to the desktop style.
    if (element != CE_ProgressBarContents || bar == nullptr || bar->maximum <= bar->minimum) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A shade between the bar's empty colour and its caption's, so that the caption reads
    // on both.
    const QColor empty = bar->palette.color(QPalette::Base);
    const QColor caption = bar->palette.color(QPalette::WindowText);
    const QRect inner = bar->rect.adjusted(2, 2, -2, -2);
    // Computed in 64 bits so that maximum minus minimum cannot overflow an int. Example: range 0
    // to 100, progress 25, inner width 200 gives 0.25 * 200 = 50 pixels.
    const double done =
        double(qint64(bar->progress) - bar->minimum) / double(qint64(bar->maximum) - bar->minimum);
    const int width = static_cast<int>(std::clamp(done, 0.0, 1.0) * inner.width());
    // With no progress, no filled part is drawn at all.
    if (width <= 0)
        return;
    QRect chunk = inner;
    chunk.setWidth(width);
    // The filled part grows from the right when exactly one of right-to-left layout and inverted
    // appearance holds; when both hold, they cancel out.
    if ((bar->direction == Qt::RightToLeft) != bar->invertedAppearance)
        chunk.moveRight(inner.right());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    // The fill stands out 3:1 from the empty part. The caption's own contrast is not checked here.
    painter->setBrush(StandingOut(empty, caption, kControlContrast));
    painter->drawRoundedRect(chunk, 3, 3);
    painter->restore();
}

} // namespace fennaway
