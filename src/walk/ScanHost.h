#pragma once

#include "walk/SkipRules.h"

#include <string>

namespace fennaway {

// What the folder scan needs from where it runs: the window (yields, the closed window, the
// error box) or a command line (no yields, failures on standard error).
class ScanHost {
public:
    virtual ~ScanHost() = default;
    // Lets the event loop run, so input is handled during a long scan.
    virtual void Yield() = 0;
    // True once the scan must stop where it stands (the window was closed).
    virtual bool Stopped() const = 0;
    // The same, asked by the threads that read ahead, so that they start no listing once the
    // scan must stop; false where the host cannot be asked from another thread.
    virtual bool StopRequested() const { return false; }
    virtual void ReportFailure(const std::string& location, int step,
                               const std::string& description) = 0;
    // An item the scan's rules left out (LeftOutReason), in the order the scan meets them. The
    // window lists what it lists and says nothing of the rest.
    virtual void LeftOut(const LeftOutItem& /*item*/) {}
};

} // namespace fennaway
