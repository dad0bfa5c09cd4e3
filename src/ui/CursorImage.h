#pragma once

#include <QCursor>
#include <QString>

#include <optional>

namespace fennaway {

// A pointer from a .CUR or .ICO file, with the hotspot that a .CUR file names; an icon names
// none and points from `iconHotspot` (the centre when left at -1, -1).
// nullopt when the file is not a readable cursor or icon.
std::optional<QCursor> LoadCursorFile(const QString& path, QPoint iconHotspot = QPoint(-1, -1));

} // namespace fennaway
