/*
 * Draws the hand and drag pointers and the application icon with QPainter on transparent images.
 * Each is designed on a fixed grid, 32 units for the pointers and 128 for the icon, and the
 * painter is scaled to the requested size, so every size comes from the same drawing. Pixels left
 * untouched stay at alpha 0. The pointer shapes are filled and stroked through Outline, whose
 * 1-unit pen lines up with the half-unit edges of the designs.
 */
#include "Artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <array>
#include <cmath>
#include <numbers>

namespace fennaway::tools {

namespace {

// Corner radius r is in the same units as the corners.
QPainterPath RoundedRect(double x0, double y0, double x1, double y1, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)), r, r);
    return path;
}

// Premultiplied ARGB filled with transparent, so any pixel not painted keeps alpha 0, which the
// icon writer turns into a set mask bit.
QImage Transparent(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Edges sit on half pixels so that a 1-pixel pen covers whole pixels (and at twice the size,
// a 2-pixel pen on whole ones).
void Outline(QPainter& p, const QPainterPath& shape, const QColor& fill) {
    p.setBrush(fill);
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shape);
}

} // namespace

QImage HandPointer(int size) {
    QImage image = Transparent(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling the painter rather than the coordinates makes the 64-pixel image the 32-pixel
    // drawing at twice the size.
    p.scale(size / 32.0, size / 32.0);

    QPainterPath hand = RoundedRect(9.5, 0.5, 14.5, 18, 2.5);   // index finger
    hand = hand.united(RoundedRect(13.5, 9.5, 18.5, 19, 2.2));  // middle knuckle
    hand = hand.united(RoundedRect(17.5, 10.5, 22.5, 19, 2.2)); // ring knuckle
    hand = hand.united(RoundedRect(21.5, 12.5, 26.5, 20, 2.2)); // little knuckle
    hand = hand.united(RoundedRect(9.5, 15.5, 26.5, 30.5, 4));  // palm
    // The thumb is built around the origin, so the rotation turns it about a point near its left
    // end before the translation moves it beside the palm.
    QPainterPath thumb = RoundedRect(-3.0, -2.5, 6.5, 2.5, 2.5);
    hand = hand.united(QTransform().translate(7.0, 20.5).rotate(50).map(thumb));
    // Simplifying merges the overlapping pieces into one outline, so the pen strokes only the
    // outer edge and not the seams between fingers and palm.
    hand = hand.simplified();
    Outline(p, hand, Qt::white);

    // Creases between the folded fingers.
    p.setPen(QPen(Qt::black, 1.0));
    // Drawn after the filled hand so they land on top; the .5 x values keep the 1-unit lines on
    // pixel centres at 32 pixels.
    p.drawLine(QPointF(14.5, 12.5), QPointF(14.5, 17.5));
    p.drawLine(QPointF(18.5, 13.0), QPointF(18.5, 17.5));
    p.drawLine(QPointF(22.5, 15.0), QPointF(22.5, 18.5));
    return image;
}

QImage DragPointer(int size) {
    QImage image = Transparent(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    // A small photo print, tilted, behind the arrow.
    p.save();
    // Drawn between save and restore, so the shift and tilt apply only to the print and the arrow
    // uses the plain grid.
    p.translate(21.5, 22.5);
    p.rotate(-8);
    const QRectF print(-8.5, -7.5, 17, 15);
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    p.setBrush(Qt::white);
    p.drawRect(print);
    // Inset 2.5 on three sides and 4.5 at the bottom, leaving a wider lower margin on the print.
    const QRectF photo = print.adjusted(2.5, 2.5, -2.5, -4.5);
    QLinearGradient sky(photo.topLeft(), photo.bottomLeft());
    sky.setColorAt(0.0, QColor(92, 150, 210));
    sky.setColorAt(1.0, QColor(190, 215, 235));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(photo);
    QPainterPath hill;
    // The hill runs from the photo's bottom-left corner over three peaks down to its bottom-right
    // corner.
    hill.moveTo(photo.left(), photo.bottom());
    hill.lineTo(photo.left() + 4, photo.top() + 3.5);
    hill.lineTo(photo.left() + 7, photo.top() + 5.5);
    hill.lineTo(photo.left() + 9, photo.top() + 4);
    hill.lineTo(photo.right(), photo.bottom());
    hill.closeSubpath();
    p.setBrush(QColor(70, 120, 80));
    p.drawPath(hill);
    p.restore();

    // The arrow, tip at (1, 1), drawn crisp like the platform's own arrow.
    p.setRenderHint(QPainter::Antialiasing, false);
    // With antialiasing off, the integer vertices give hard pixel edges; (1, 1) is the arrow's tip
    // on the grid.
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 19);
    arrow.lineTo(10, 18);
    arrow.lineTo(7, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    Outline(p, arrow, Qt::white);
    return image;
}

QImage ApplicationIcon(int size) {
    QImage image = Transparent(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);

    // Body: a dark rounded tile.
    QLinearGradient body(0, 0, 0, 128);
    body.setColorAt(0.0, QColor(74, 78, 84));
    body.setColorAt(1.0, QColor(36, 38, 42));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    // The tile leaves a 4-unit margin on each side of the 128 grid.
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 24, 24);

    const QPointF c(64, 64);
    const double outer = 50.0;
    // Lens barrel ring.
    QRadialGradient ring(c, outer + 4);
    // Inside 0.85 of radius 54 the ring is near-black, and the light band near 0.95 gives the
    // barrel a bright rim.
    ring.setColorAt(0.85, QColor(20, 21, 23));
    ring.setColorAt(0.95, QColor(120, 126, 134));
    ring.setColorAt(1.0, QColor(60, 63, 68));
    p.setBrush(ring);
    p.drawEllipse(c, outer + 4, outer + 4);

    // Six blades around a hexagonal opening. Blade i lies between the extension of
    // hexagon edge i-1 beyond vertex i and hexagon edge i.
    constexpr int kBlades = 6;
    const double inner = 19.0;
    std::array<QPointF, kBlades> v;
    for (int i = 0; i < kBlades; ++i) {
        // Vertices lie every 60 degrees on a circle of radius 19 about the centre, turned by 0.35
        // radians.
        const double a = std::numbers::pi / 3 * i + 0.35;
        v[static_cast<std::size_t>(i)] = c + QPointF(inner * std::cos(a), inner * std::sin(a));
    }
    // The index wraps modulo 6, so at(-1) is v[5] and at(6) is v[0].
    auto at = [&](int i) { return v[static_cast<std::size_t>((i + kBlades) % kBlades)]; };
    // Where the ray from `from` in direction `dir` meets the outer circle.
    auto hit = [&](QPointF from, QPointF dir) {
        const double len = std::hypot(dir.x(), dir.y());
        dir /= len;
        const QPointF rel = from - c;
        const double b = rel.x() * dir.x() + rel.y() * dir.y();
        const double cc = rel.x() * rel.x() + rel.y() * rel.y() - outer * outer;
        // Solves |rel + t·dir| = outer for the larger root. Each vertex lies inside the circle, so
        // cc is negative and t is positive, and the point lies ahead of the ray's start.
        const double t = -b + std::sqrt(b * b - cc);
        return from + dir * t;
    };
    auto angleOf = [&](QPointF q) { return std::atan2(q.y() - c.y(), q.x() - c.x()); };

    for (int i = 0; i < kBlades; ++i) {
        const QPointF start = at(i);
        // e0 continues edge i-1 past vertex i to the rim, and e1 continues edge i past vertex i+1.
        // Closing the path from e1 back to vertex i therefore runs along edge i itself.
        const QPointF e0 = hit(at(i), at(i) - at(i - 1));
        const QPointF e1 = hit(at(i + 1), at(i + 1) - at(i));
        double a0 = angleOf(e0);
        double a1 = angleOf(e1);
        // Raising a1 above a0 makes the 24 steps walk the rim from e0 to e1 in increasing angle,
        // never jumping across the atan2 wrap from pi to -pi.
        while (a1 < a0) {
            a1 += 2 * std::numbers::pi;
        }
        QPainterPath blade;
        blade.moveTo(start);
        blade.lineTo(e0);
        constexpr int kSteps = 24;
        for (int s = 1; s <= kSteps; ++s) {
            const double a = a0 + (a1 - a0) * s / kSteps;
            blade.lineTo(c + QPointF(outer * std::cos(a), outer * std::sin(a)));
        }
        blade.closeSubpath();
        // (4i) mod 6 cycles 0, 4, 2, so the shades 150, 206 and 178 repeat twice around the six
        // blades.
        const int shade = 150 + 14 * ((i * 4) % kBlades);
        QLinearGradient metal(start, e1);
        metal.setColorAt(0.0, QColor(shade - 40, shade - 34, shade - 26));
        metal.setColorAt(1.0, QColor(shade, shade + 4, shade + 10));
        p.setBrush(metal);
        p.setPen(QPen(QColor(28, 30, 33), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(blade);
    }

    // The opening, with the accent blue of the skin as a glint of glass.
    QPainterPath hole;
    // The opening is the hexagon that the blades' inner edges bound; filling it last covers the
    // centre with the glass gradient.
    hole.moveTo(at(0));
    for (int i = 1; i < kBlades; ++i) {
        hole.lineTo(at(i));
    }
    hole.closeSubpath();
    QRadialGradient glass(c + QPointF(-5, -6), 26);
    glass.setColorAt(0.0, QColor(120, 180, 235));
    glass.setColorAt(0.45, QColor(59, 130, 196));
    glass.setColorAt(1.0, QColor(14, 34, 58));
    p.setBrush(glass);
    p.setPen(Qt::NoPen);
    p.drawPath(hole);
    p.setBrush(QColor(255, 255, 255, 170));
    // A small translucent white ellipse up and to the left of centre, over the gradient's bright
    // spot.
    p.drawEllipse(c + QPointF(-6, -7), 3.2, 2.4);
    return image;
}

} // namespace fennaway::tools
