#include "ui/CursorImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace fennaway {

std::optional<QCursor> LoadCursorFile(const QString& path, QPoint iconHotspot) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // Header: reserved 0, type (1 icon, 2 cursor), count; first entry at 6, 16 bytes.
    if (bytes.size() < 22 || bytes[0] != 0 || bytes[1] != 0)
        return std::nullopt;
    const auto u16 = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    const bool isCursor = u16(2) == 2;
    int hotX = iconHotspot.x();
    int hotY = iconHotspot.y();
    if (isCursor) {
        hotX = u16(10);
        hotY = u16(12);
        // Qt's reader knows the icon layout only; a cursor differs in the type word and in
        // the meaning of two entry fields, so read it as an icon.
        bytes[2] = 1;
        bytes[10] = 1;
        bytes[11] = 0;
        bytes[12] = 0;
        bytes[13] = 0;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace fennaway
