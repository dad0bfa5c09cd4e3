#pragma once

#include <QCursor>
#include <QString>

#include <optional>
#include <vector>

namespace fennaway {

// A pointer from a .CUR or .ICO file, with the hotspot that a .CUR file names; an icon names
// none and points from `iconHotspot` (the centre when left at -1, -1), in the smallest
// image's pixels. Of several images, the one that fits `devicePixelRatio` (0: the highest of
// the screens') is shown, at the smallest image's size on screen.
// nullopt when the file is not a readable cursor or icon.
std::optional<QCursor> LoadCursorFile(const QString& path, QPoint iconHotspot = QPoint(-1, -1),
                                      double devicePixelRatio = 0);

// Which of images `widths` wide to show at `devicePixelRatio`: the smallest that is at least
// that many times the smallest one, else the largest, so a pointer is never drawn enlarged
// where a sharper image is at hand.
std::size_t ChooseCursorImage(const std::vector<int>& widths, double devicePixelRatio);

} // namespace fennaway
