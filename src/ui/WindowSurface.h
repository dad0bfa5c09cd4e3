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

    // Long operations overlap in any order (an export started during a run ends before it, a
    // run started during an export ends before that): the busy pointer is a count of holds,
    // set by the first and cleared only by the last, so the handlers that wait for it keep
    // waiting while any of them is under way. Take holds through BusyPointerHold.
    void HoldBusyPointer() {
        if (busyHolds_++ == 0 || Pointer() != PointerState::Busy)
            SetPointer(PointerState::Busy);
    }
    void ReleaseBusyPointer() {
        if (busyHolds_ > 0 && --busyHolds_ == 0)
            SetPointer(PointerState::Default);
    }
    int BusyPointerHolds() const { return busyHolds_; }

private:
    int busyHolds_ = 0;
};

// One long operation's hold of the busy pointer; let go at the latest when it goes out of
// scope, so an operation that stops early (the window closed) does not keep the pointer busy.
class BusyPointerHold {
public:
    explicit BusyPointerHold(WindowSurface& window) : window_(window) {}
    ~BusyPointerHold() { Release(); }
    BusyPointerHold(const BusyPointerHold&) = delete;
    BusyPointerHold& operator=(const BusyPointerHold&) = delete;

    void Take() {
        if (held_)
            return;
        held_ = true;
        window_.HoldBusyPointer();
    }
    void Release() {
        if (!held_)
            return;
        held_ = false;
        window_.ReleaseBusyPointer();
    }

private:
    WindowSurface& window_;
    bool held_ = false;
};

} // namespace fennaway
