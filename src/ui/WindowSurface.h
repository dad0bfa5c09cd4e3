#pragma once

#include "ui/WindowPointer.h"

namespace fennaway {

class ProgressIndicator;

// What a long operation needs of the main window.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    virtual PointerState Pointer() const = 0;
    virtual void SetPointer(PointerState state) = 0;
    // The window's progress bar, which the run and the exports drive.
    virtual ProgressIndicator& Progress() = 0;
    // True once the window has been closed: loops stop where they stand.
    virtual bool Closed() const = 0;

    // Long operations overlap in any order (an export started during a run ends before it, a
    // run started during an export ends before that): busy is a count of holds, the pointer
    // set by the first and cleared only by the last, so the handlers that wait for IsBusy()
    // keep waiting while any of them is under way. Take holds through BusyPointerHold.
    void HoldBusyPointer() {
        if (busyHolds_++ == 0 || Pointer() != PointerState::Busy)
            SetPointer(PointerState::Busy);
    }
    void ReleaseBusyPointer() {
        if (busyHolds_ > 0 && --busyHolds_ == 0)
            SetPointer(PointerState::Default);
    }
    // Whether a long operation is under way. Asked here, not of the pointer's shape, which
    // the hover handlers also set.
    bool IsBusy() const { return busyHolds_ > 0; }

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
