/*
 * Paints the sample photos. PaintScene makes an opaque image, clears it to black and hands an
 * antialiased painter to one function per Scene. Each of these layers a sky gradient, glows,
 * ridges, trees or lights from back to front. Every random-looking placement comes from Rng, a
 * fixed xorshift generator seeded with a constant in each scene, so the pictures repeat exactly.
 * Within a scene the draws share one generator, so the number and order of calls decide every
 * later value.
 */
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <vector>

namespace fennaway::tools {

namespace {

// A fixed generator, so that every build draws the same picture.
class Rng {
public:
    // A zero seed would stay zero forever; every seed used in this file is non-zero.
    explicit Rng(std::uint32_t seed) : state_(seed) {}
    // Xorshift with shifts 13, 17 and 5, which cycles through every non-zero 32-bit state before
    // repeating.
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Next() % 100000 picks one of 100000 equal steps, so results lie in [lo, hi) and never reach
    // hi; Uniform(0, 6.28) moves in steps of 0.0000628.
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() % 100000) / 100000.0; }

private:
    std::uint32_t state_;
};

// A ridge line across the width: a sum of a few sines with fixed phases.
QPainterPath Ridge(double w, double h, double base, double amplitude, std::uint32_t seed,
                   double bottom) {
    // Each call starts a fresh generator, so the same seed always gives the same ridge.
    Rng rng(seed);
    const double f1 = rng.Uniform(1.5, 3.0), f2 = rng.Uniform(4.0, 7.0), f3 = rng.Uniform(9, 15);
    const double p1 = rng.Uniform(0, 6.28), p2 = rng.Uniform(0, 6.28), p3 = rng.Uniform(0, 6.28);
    QPainterPath path;
    path.moveTo(0, bottom);
    // Samples every 4 pixels; for width 640 that is x = 0, 4, …, 640, 161 points.
    for (int x = 0; x <= static_cast<int>(w); x += 4) {
        const double t = x / w;
        // The weights 0.6, 0.3 and 0.1 sum to 1, so the line stays within base ± amplitude. A
        // frequency of 2 makes one full wave across the width, since t runs from 0 to 1.
        const double y = base - amplitude * (0.6 * std::sin(f1 * t * 3.1416 + p1) +
                                             0.3 * std::sin(f2 * t * 3.1416 + p2) +
                                             0.1 * std::sin(f3 * t * 3.1416 + p3));
        path.lineTo(x, y);
    }
    // Closing down to bottom makes the filled shape reach the foot of its layer.
    path.lineTo(w, bottom);
    path.closeSubpath();
    (void)h;
    return path;
}

// The gradient spans y from 0 to h, and past the last stop its colour continues, so a sky whose
// stops end at 0.6 is flat below 60% of h.
void Sky(QPainter& p, int w, int h, std::initializer_list<std::pair<double, QColor>> stops) {
    QLinearGradient g(0, 0, 0, h);
    for (const auto& [at, colour] : stops) {
        g.setColorAt(at, colour);
    }
    p.fillRect(QRect(0, 0, w, h), g);
}

void Glow(QPainter& p, QPointF centre, double radius, QColor core, QColor halo) {
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, core);
    // The core stays solid out to 12% of the radius, blends into the halo by 20% and fades to
    // fully transparent at the rim.
    g.setColorAt(0.12, core);
    QColor clear = halo;
    clear.setAlpha(0);
    g.setColorAt(0.2, halo);
    g.setColorAt(1.0, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

void LakeDawn(QPainter& p, int w, int h) {
    // At 480 rows the horizon is at 288.
    const double horizon = h * 0.6;
    Sky(p, w, static_cast<int>(horizon),
        {{0.0, QColor(43, 63, 102)}, {0.55, QColor(196, 140, 150)}, {1.0, QColor(246, 200, 150)}});
    Glow(p, QPointF(w * 0.68, horizon - 40), 160, QColor(255, 244, 214),
         QColor(255, 200, 140, 150));
    const QColor layers[] = {QColor(122, 128, 160), QColor(84, 90, 124), QColor(46, 52, 78)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(layers[i]);
        // Drawn back to front: each ridge sits 40 lower and 12 flatter than the one before, and
        // all are closed at the horizon.
        p.drawPath(Ridge(w, h, horizon - 110 + 40 * i, 60 - 12 * i, 11 + i, horizon));
    }
    // The lake mirrors the scene above it, darker.
    QImage above = p.device()->devType() == QInternal::Image
                       ? static_cast<QImage*>(p.device())->copy(0, 0, w, static_cast<int>(horizon))
                       : QImage();
    // above holds only what was painted before the copy, so the reflection shows sky, glow and
    // ridges but not the streaks drawn later. On a device that is not a QImage the copy is null
    // and no reflection appears.
    p.save();
    // Translating then scaling by (1, -1) maps y to 2·horizon − y. Row 0 of the copy lands at 576,
    // the horizon row meets itself, and rows past the image bottom are clipped.
    p.translate(0, 2 * horizon);
    p.scale(1, -1);
    p.setOpacity(0.85);
    p.drawImage(0, 0, above);
    p.restore();
    p.fillRect(QRectF(0, horizon, w, h - horizon), QColor(20, 30, 60, 90));
    Rng rng(7);
    for (int i = 0; i < 70; ++i) {
        const double y = rng.Uniform(horizon + 4, h);
        const double x = rng.Uniform(-40, w);
        // Streak length grows with depth: about 10 just below the horizon, and from 30 to 130 at
        // the bottom row.
        const double len = rng.Uniform(20, 120) * (y - horizon) / (h - horizon) + 10;
        p.setPen(QPen(QColor(255, 236, 210, 60), 1.0));
        p.drawLine(QPointF(x, y), QPointF(x + len, y));
    }
}

void DesertDunes(QPainter& p, int w, int h) {
    Sky(p, w, h,
        {{0.0, QColor(88, 150, 206)}, {0.45, QColor(200, 220, 232)}, {0.6, QColor(246, 222, 196)}});
    Glow(p, QPointF(w * 0.2, h * 0.22), 90, QColor(255, 252, 240), QColor(255, 240, 210, 120));
    struct Dune {
        double y, amp;
        QColor light, shade;
    };
    // Three dunes from back to front, each lower in the frame and taller in relief.
    const Dune dunes[] = {{h * 0.55, 30, QColor(232, 190, 140), QColor(200, 150, 104)},
                          {h * 0.66, 45, QColor(236, 176, 112), QColor(186, 120, 66)},
                          {h * 0.80, 55, QColor(226, 158, 92), QColor(160, 96, 50)}};
    for (int i = 0; i < 3; ++i) {
        const Dune& d = dunes[i];
        QPainterPath path;
        path.moveTo(0, h);
        path.lineTo(0, d.y);
        // Each crest starts at d.y on the left and ends d.amp higher on the right, and the second
        // control point shifts 10% of the width right for each nearer dune.
        path.cubicTo(w * 0.3, d.y - d.amp * 2, w * (0.45 + 0.1 * i), d.y + d.amp, w, d.y - d.amp);
        path.lineTo(w, h);
        path.closeSubpath();
        // A diagonal gradient keeps the light colour up to 55% of the way and shades after that,
        // darkening the lower right.
        QLinearGradient g(0, d.y - d.amp, w, d.y + d.amp);
        g.setColorAt(0.0, d.light);
        g.setColorAt(0.55, d.light);
        g.setColorAt(1.0, d.shade);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(path);
    }
}

void Pine(QPainter& p, double x, double base, double height, const QColor& colour) {
    QPainterPath tree;
    const int tiers = 4;
    for (int t = 0; t < tiers; ++t) {
        // Tier t starts t/5 of the height lower and widens by 6% of the height per tier. For
        // height 100 at base 300, tier 0 spans 200 to 238 with half-width 12 and tier 3 spans 260
        // to 298 with half-width 30; the tiers overlap into one tree.
        const double top = base - height + t * height / (tiers + 1);
        const double half = height * (0.12 + 0.06 * t);
        const double bottom = top + height * 0.38;
        tree.moveTo(x, top);
        tree.lineTo(x + half, bottom);
        tree.lineTo(x - half, bottom);
        tree.closeSubpath();
    }
    // The trunk is 5% of the height wide and fills the bottom 20%, under the lowest tier.
    tree.addRect(QRectF(x - height * 0.025, base - height * 0.2, height * 0.05, height * 0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(tree);
}

void ForestMist(QPainter& p, int w, int h) {
    Sky(p, w, h, {{0.0, QColor(196, 206, 200)}, {1.0, QColor(150, 168, 156)}});
    const QColor tones[] = {QColor(132, 150, 140), QColor(96, 118, 104), QColor(62, 84, 70),
                            QColor(32, 50, 40)};
    Rng rng(23);
    for (int layer = 0; layer < 4; ++layer) {
        // Layers run far to near: the base moves from 0.55 to 0.94 of the height and the tree size
        // from 90 to 225, so nearer trees are larger and lower.
        const double base = h * (0.55 + 0.13 * layer);
        const double size = 90 + 45 * layer;
        // Spacing is 35% to 70% of the tree size, and planting continues until x passes w + 40, so
        // trees still stand at the right edge.
        for (double x = rng.Uniform(-20, 20); x < w + 40;
             x += rng.Uniform(size * 0.35, size * 0.7)) {
            Pine(p, x, base + rng.Uniform(-10, 10), size * rng.Uniform(0.8, 1.2), tones[layer]);
        }
        // Fog goes over every layer but the nearest. The farthest layer ends under three fog
        // washes and comes out palest.
        if (layer < 3) {
            QLinearGradient fog(0, base - size, 0, h);
            fog.setColorAt(0.0, QColor(230, 236, 232, 0));
            fog.setColorAt(0.6, QColor(230, 236, 232, 110));
            fog.setColorAt(1.0, QColor(230, 236, 232, 150));
            p.fillRect(QRectF(0, base - size, w, h - base + size), fog);
        }
    }
}

void HarbourNight(QPainter& p, int w, int h) {
    const double water = h * 0.68;
    Sky(p, w, static_cast<int>(water), {{0.0, QColor(8, 14, 40)}, {1.0, QColor(40, 54, 96)}});
    Rng rng(5);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        const double s = rng.Uniform(0.4, 1.3);
        p.setBrush(QColor(255, 255, 240, static_cast<int>(rng.Uniform(90, 230))));
        // Stars appear only in the top 70% of the sky.
        p.drawEllipse(QPointF(rng.Uniform(0, w), rng.Uniform(0, water * 0.7)), s, s);
    }
    Glow(p, QPointF(w * 0.8, h * 0.16), 70, QColor(250, 246, 226), QColor(190, 200, 240, 90));
    // Skyline with lit windows.
    std::vector<QRectF> towers;
    // Towers are added until x passes w, each 24 to 60 wide with a gap of 0 to 6, so the last one
    // may reach past the right edge.
    for (double x = 0; x < w;) {
        const double tw = rng.Uniform(24, 60);
        const double th = rng.Uniform(30, 150);
        towers.emplace_back(x, water - th, tw, th);
        x += tw + rng.Uniform(0, 6);
    }
    for (const QRectF& t : towers) {
        p.setBrush(QColor(16, 20, 34));
        p.drawRect(t);
        for (double y = t.top() + 6; y < t.bottom() - 6; y += 9) {
            for (double x = t.left() + 4; x < t.right() - 5; x += 8) {
                // About one window in three is lit. Each check draws from rng, so a change to the
                // tower sizes also changes which windows light.
                if (rng.Next() % 3 == 0) {
                    p.setBrush(QColor(255, 206, 120, 220));
                    p.drawRect(QRectF(x, y, 3, 4));
                }
            }
        }
    }
    QLinearGradient sea(0, water, 0, h);
    sea.setColorAt(0.0, QColor(22, 30, 58));
    sea.setColorAt(1.0, QColor(6, 10, 24));
    p.fillRect(QRectF(0, water, w, h - water), sea);
    for (int i = 0; i < 160; ++i) {
        const double x = rng.Uniform(0, w);
        const double y = rng.Uniform(water + 2, h);
        // Within 30 pixels of the moon's x, half the streaks are pale moonlight. rng.Next() is
        // called only for those, because && stops early, and that also shifts the later draws.
        const bool moon = std::abs(x - w * 0.8) < 30 && rng.Next() % 2 == 0;
        p.setPen(QPen(moon ? QColor(235, 235, 220, 150) : QColor(255, 196, 110, 110), 1.4));
        p.drawLine(QPointF(x, y), QPointF(x + rng.Uniform(4, 18), y));
    }
    // A moored sailing boat.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(4, 6, 12));
    QPainterPath hull;
    hull.moveTo(w * 0.22, water + 24);
    hull.lineTo(w * 0.42, water + 24);
    hull.lineTo(w * 0.39, water + 36);
    hull.lineTo(w * 0.25, water + 36);
    hull.closeSubpath();
    p.drawPath(hull);
    // The mast, 2.5 wide, rises from the deck to 90 above the waterline.
    p.drawRect(QRectF(w * 0.315, water - 90, 2.5, 114));
    QPainterPath sail;
    sail.moveTo(w * 0.322, water - 84);
    sail.lineTo(w * 0.322, water + 18);
    sail.lineTo(w * 0.40, water + 18);
    sail.closeSubpath();
    p.setBrush(QColor(30, 36, 60));
    p.drawPath(sail);
}

// Seven overlapping soft puffs scattered about `at`, each flattened to 80% of its height and
// fading to transparent at the edge. rng comes from the caller, so each cloud continues the same
// sequence.
void Cloud(QPainter& p, QPointF at, double scale, Rng& rng) {
    for (int i = 0; i < 7; ++i) {
        const QPointF c = at + QPointF(rng.Uniform(-60, 60) * scale, rng.Uniform(-14, 10) * scale);
        const double r = rng.Uniform(22, 40) * scale;
        QRadialGradient g(c, r);
        g.setColorAt(0.0, QColor(255, 255, 255, 235));
        g.setColorAt(0.7, QColor(250, 252, 255, 180));
        g.setColorAt(1.0, QColor(240, 246, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r * 0.8);
    }
}

void MeadowClouds(QPainter& p, int w, int h) {
    Sky(p, w, h, {{0.0, QColor(52, 118, 196)}, {0.6, QColor(170, 208, 236)}});
    Rng rng(41);
    Cloud(p, QPointF(w * 0.25, h * 0.2), 1.2, rng);
    Cloud(p, QPointF(w * 0.7, h * 0.13), 0.9, rng);
    Cloud(p, QPointF(w * 0.55, h * 0.35), 0.6, rng);
    const QColor hills[] = {QColor(120, 170, 90), QColor(88, 150, 64), QColor(62, 124, 48)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath hill = Ridge(w, h, h * (0.58 + 0.1 * i), 22 - 4 * i, 90 + i, h);
        QLinearGradient g(0, h * 0.5, 0, h);
        g.setColorAt(0.0, hills[i].lighter(115));
        g.setColorAt(1.0, hills[i].darker(120));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(hill);
    }
    const QColor petals[] = {QColor(250, 240, 120), QColor(255, 255, 255), QColor(230, 120, 170),
                             QColor(180, 140, 230)};
    for (int i = 0; i < 260; ++i) {
        const double y = rng.Uniform(h * 0.8, h);
        // Petals grow with nearness: radius 1 at 80% of the height, rising to 4 at the bottom.
        const double r = 1.0 + 3.0 * (y - h * 0.8) / (h * 0.2);
        p.setBrush(petals[rng.Next() % 4]);
        p.drawEllipse(QPointF(rng.Uniform(0, w), y), r, r);
    }
}

void CityBokeh(QPainter& p, int w, int h) {
    Sky(p, w, h, {{0.0, QColor(18, 14, 26)}, {1.0, QColor(44, 28, 34)}});
    Rng rng(77);
    const QColor lights[] = {QColor(255, 180, 90), QColor(255, 120, 80), QColor(250, 220, 140),
                             QColor(120, 170, 255), QColor(255, 150, 190)};
    for (int i = 0; i < 55; ++i) {
        // Centres may fall past every side but the top, so some discs are cut by the frame.
        const QPointF c(rng.Uniform(-30, w + 30), rng.Uniform(h * 0.2, h * 1.05));
        const double r = rng.Uniform(14, 48);
        QColor core = lights[rng.Next() % 5];
        core.setAlpha(static_cast<int>(rng.Uniform(70, 150)));
        QColor edge = core;
        // Between 85% and 95% of the radius the disc is 60 alpha stronger, capped at 255, before
        // fading out, which gives each disc a brighter ring.
        edge.setAlpha(std::min(255, core.alpha() + 60));
        QColor clear = core;
        clear.setAlpha(0);
        QRadialGradient g(c, r);
        g.setColorAt(0.0, core);
        g.setColorAt(0.85, core);
        g.setColorAt(0.95, edge);
        g.setColorAt(1.0, clear);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

void SnowField(QPainter& p, int w, int h) {
    Sky(p, w, h, {{0.0, QColor(150, 178, 210)}, {0.5, QColor(226, 232, 240)}});
    Glow(p, QPointF(w * 0.82, h * 0.42), 120, QColor(255, 250, 235), QColor(255, 236, 200, 110));
    for (int i = 0; i < 3; ++i) {
        QPainterPath slope = Ridge(w, h, h * (0.5 + 0.14 * i), 26, 300 + i, h);
        QLinearGradient g(0, h * 0.4, w, h);
        g.setColorAt(0.0, QColor(250, 252, 255));
        // darker(100) leaves the colour unchanged; the two nearer slopes end 6% and 12% darker.
        g.setColorAt(1.0, QColor(196, 210, 232).darker(100 + 6 * i));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(slope);
    }
    Rng rng(9);
    for (int i = 0; i < 9; ++i) {
        // Nine trees in the left 60% of the width, with bases at 62% to 74% of the height.
        Pine(p, rng.Uniform(20, w * 0.6), h * rng.Uniform(0.62, 0.74), rng.Uniform(40, 80),
             QColor(36, 52, 48));
    }
}

void CoastSunset(QPainter& p, int w, int h) {
    const double horizon = h * 0.62;
    Sky(p, w, static_cast<int>(horizon),
        {{0.0, QColor(70, 44, 102)}, {0.5, QColor(214, 96, 88)}, {1.0, QColor(252, 184, 92)}});
    Glow(p, QPointF(w * 0.45, horizon), 130, QColor(255, 236, 170), QColor(255, 170, 90, 140));
    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0.0, QColor(160, 86, 96));
    sea.setColorAt(1.0, QColor(34, 30, 66));
    p.fillRect(QRectF(0, horizon, w, h - horizon), sea);
    Rng rng(3);
    for (int i = 0; i < 120; ++i) {
        const double y = rng.Uniform(horizon + 2, h);
        // Glitter widens with depth: ±20 at the horizon, growing by 0.6 for each row below it.
        const double spread = 20 + (y - horizon) * 0.6;
        const double x = w * 0.45 + rng.Uniform(-spread, spread);
        p.setPen(QPen(QColor(255, 214, 140, 140), 1.5));
        p.drawLine(QPointF(x - 8, y), QPointF(x + 8, y));
    }
    QPainterPath cliff;
    cliff.moveTo(w, h);
    cliff.lineTo(w, horizon - 150);
    // The cliff rises from the bottom-right corner and curves out to 70% of the width near the
    // horizon before dropping back to the bottom edge.
    cliff.cubicTo(w * 0.9, horizon - 160, w * 0.82, horizon - 60, w * 0.74, horizon - 40);
    cliff.lineTo(w * 0.7, horizon + 30);
    cliff.cubicTo(w * 0.72, h * 0.85, w * 0.8, h * 0.95, w * 0.78, h);
    cliff.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 20, 36));
    p.drawPath(cliff);
}

} // namespace

QImage PaintScene(Scene scene, int width, int height) {
    // RGB32 has no alpha, so the scenes are opaque; a Scene value that matches no case leaves the
    // image black.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (scene) {
    case Scene::LakeDawn:
        LakeDawn(p, width, height);
        break;
    case Scene::DesertDunes:
        DesertDunes(p, width, height);
        break;
    case Scene::ForestMist:
        ForestMist(p, width, height);
        break;
    case Scene::HarbourNight:
        HarbourNight(p, width, height);
        break;
    case Scene::MeadowClouds:
        MeadowClouds(p, width, height);
        break;
    case Scene::CityBokeh:
        CityBokeh(p, width, height);
        break;
    case Scene::SnowField:
        SnowField(p, width, height);
        break;
    case Scene::CoastSunset:
        CoastSunset(p, width, height);
        break;
    }
    return image;
}

} // namespace fennaway::tools
