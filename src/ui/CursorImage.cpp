/*
 * Turns a .ICO or .CUR file into a QCursor. A cursor's header is rewritten in memory as an icon's,
 * after its per-image hotspots are kept, so that Qt's "ico" reader can decode it. Every image is
 * decoded, one is chosen for the device pixel ratio, and that one is shown at the smallest image's
 * size on screen with its hotspot scaled to match.
 */
#include "ui/CursorImage.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>

namespace fennaway {

// A candidate replaces the current choice when it fits and the choice either does not fit or is
// wider. When neither fits, the wider one wins. Example: widths {32, 64, 48} at ratio 1.5 want 48
// and give index 2; at ratio 3 they want 96, nothing fits, and index 1 (64) is chosen.
std::size_t ChooseCursorImage(const std::vector<int>& widths, double devicePixelRatio) {
    if (widths.empty())
        return 0;
    const int smallest = *std::min_element(widths.begin(), widths.end());
    const double wanted = smallest * devicePixelRatio;
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < widths.size(); ++i) {
        const bool fits = widths[i] >= wanted;
        const bool chosenFits = widths[chosen] >= wanted;
        if (fits ? (!chosenFits || widths[i] < widths[chosen])
                 : (!chosenFits && widths[i] > widths[chosen]))
            chosen = i;
    }
    return chosen;
}

std::optional<QCursor> LoadCursorFile(const QString& path, QPoint iconHotspot,
                                      double devicePixelRatio) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // Header: reserved 0, type (1 icon, 2 cursor), count; entries of 16 bytes from 6.
    if (bytes.size() < 22 || bytes[0] != 0 || bytes[1] != 0)
        return std::nullopt;
    const auto u16 = [&](qsizetype at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    const int count = u16(4);
    // The whole directory of entries must be present; the image data itself is checked by the
    // reader.
    if (count < 1 || bytes.size() < 6 + 16 * static_cast<qsizetype>(count))
        return std::nullopt;
    const bool isCursor = u16(2) == 2;
    std::vector<QPoint> hotspots;
    if (isCursor) {
        // Qt's reader knows the icon layout only; a cursor differs in the type word and in
        // the meaning of two fields of each entry, so read it as an icon.
        bytes[2] = 1;
        for (int i = 0; i < count; ++i) {
            const qsizetype entry = 6 + 16 * static_cast<qsizetype>(i);
            hotspots.emplace_back(u16(entry + 4), u16(entry + 6));
            bytes[entry + 4] = 1;
            bytes[entry + 5] = 0;
            bytes[entry + 6] = 0;
            bytes[entry + 7] = 0;
        }
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    std::vector<QImage> images;
    std::vector<int> widths;
    // Reading stops at the first image the reader cannot reach. An image that fails to decode
    // rejects the whole file.
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        widths.push_back(image.width());
        images.push_back(std::move(image));
    }
    if (images.empty())
        return std::nullopt;
    // A ratio of zero or below means the application's ratio, or 1 when there is no
    // QGuiApplication.
    if (devicePixelRatio <= 0)
        devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const std::size_t chosen = ChooseCursorImage(widths, devicePixelRatio);
    const int smallest = *std::min_element(widths.begin(), widths.end());
    // Example: a 64-pixel image chosen over a smallest of 32 gets a ratio of 2, so it covers 32
    // pixels on screen.
    const double scale = static_cast<double>(widths[chosen]) / smallest;
    QPixmap pixmap = QPixmap::fromImage(images[chosen]);
    pixmap.setDevicePixelRatio(scale);
    // Qt takes the hotspot in the pointer's size on screen.
    QPoint hotspot = iconHotspot;
    // A cursor's hotspot is in the chosen image's own pixels and is divided by the scale: (30, 10)
    // in the 64-pixel image becomes (15, 5). An icon's (-1, -1) is passed on to QCursor, which
    // reads a negative hotspot as the centre.
    if (isCursor && chosen < hotspots.size())
        hotspot =
            QPoint(qRound(hotspots[chosen].x() / scale), qRound(hotspots[chosen].y() / scale));
    return QCursor(pixmap, hotspot.x(), hotspot.y());
}

} // namespace fennaway
