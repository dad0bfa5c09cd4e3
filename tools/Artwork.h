#pragma once

// The pictures that ship with the program, drawn in code so that every build makes the same bytes.

#include <QImage>
#include <QPoint>

namespace fennaway::tools {

// The pointing hand over buttons: 32x32 (64x64 and so on for screens scaled by 2 or more),
// transparent, fingertip at kHandHotspot in the 32x32 drawing.
QImage HandPointer(int size = 32);
inline constexpr QPoint kHandHotspot{12, 1};

// The drag pointer of the file list: an arrow carrying a photo, 32x32 (or a multiple), tip at
// (1, 1) in the 32x32 drawing.
QImage DragPointer(int size = 32);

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
