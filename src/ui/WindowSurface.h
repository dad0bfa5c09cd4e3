#pragma once

#include "ui/WindowPointer.h"

#include <QString>

namespace fennaway {

// What a long operation needs of the main window.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    virtual PointerState Pointer() const = 0;
    virtual void SetPointer(PointerState state) = 0;
    virtual void SetProgressValue(int value) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    // True once the window has been closed: loops stop where they stand.
    virtual bool Closed() const = 0;
};

} // namespace fennaway
