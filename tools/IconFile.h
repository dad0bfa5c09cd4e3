#pragma once

// Windows icon (.ico) and cursor (.cur) files with one 32-bit BMP image and its AND mask.

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

namespace fennaway::tools {

// One image up to 256x256. The hotspot is only written into cursor files.
std::vector<std::uint8_t> IconFileBytes(const QImage& image);
std::vector<std::uint8_t> CursorFileBytes(const QImage& image, QPoint hotspot);

} // namespace fennaway::tools
