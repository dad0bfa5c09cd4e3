#pragma once

#include <QCursor>
#include <QString>

#include <optional>

namespace fennaway {

// A pointer from a .CUR or .ICO file, with the hotspot that a .CUR file names.
// nullopt when the file is not a readable cursor or icon.
std::optional<QCursor> LoadCursorFile(const QString& path);

} // namespace fennaway
