#pragma once

// The pictures that ship with the program, drawn in code so that every build makes the same bytes.

#include <QImage>
#include <QPoint>

namespace fennaway::tools {

// The pointing hand over buttons: 32x32, transparent, fingertip at kHandHotspot.
QImage HandPointer();
inline constexpr QPoint kHandHotspot{12, 1};

// The drag pointer of the file list: an arrow carrying a photo, 32x32, tip at (1, 1).
QImage DragPointer();

// The application icon: a camera aperture.
QImage ApplicationIcon(int size);

// Photographic scenes for the sample files.
enum class Scene {
    LakeDawn,
    DesertDunes,
    ForestMist,
    HarbourNight,
    MeadowClouds,
    CityBokeh,
    SnowField,
    CoastSunset
};
QImage PaintScene(Scene scene, int width, int height);

} // namespace fennaway::tools
