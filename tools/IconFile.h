#pragma once

// Windows icon (.ico) and cursor (.cur) files: 32-bit BMP images, each with its AND mask.

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

namespace fennaway::tools {

// Images up to 256x256, the same drawing at several sizes, smallest first (the one readers
// take when they read one). The hotspot, given for the first image and scaled for the others,
// is only written into cursor files.
std::vector<std::uint8_t> IconFileBytes(const std::vector<QImage>& images);
std::vector<std::uint8_t> CursorFileBytes(const std::vector<QImage>& images, QPoint hotspot);

} // namespace fennaway::tools
