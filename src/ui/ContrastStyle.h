#pragma once

#include <QColor>
#include <QProxyStyle>

namespace fennaway {

// WCAG's contrast ratio of two colours (1 to 21), from their relative luminance.
double ContrastRatio(QColor a, QColor b);

// The colour on the way from `background` to `towards` nearest to `background` that stands
// out from it by `ratio`; `towards` itself, or black or white, where the way holds none.
QColor StandingOut(QColor background, QColor towards, double ratio);

// The desktop's own style, except that tick boxes and the progress bar's chunk stand out
// from what surrounds them by the 3:1 that WCAG asks of controls, on a light palette and a
// dark one. Styles draw the edge of a box in a shade of the window colour, which on many
// dark palettes is nearly the list's own colour.
class ContrastStyle : public QProxyStyle {
public:
    ContrastStyle() = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace fennaway
