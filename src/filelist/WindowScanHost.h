#pragma once

#include "platform/Yield.h"
#include "ui/GuardedOperation.h"
#include "ui/WindowSurface.h"
#include "walk/ScanHost.h"

namespace fennaway {

// The scan inside the main window: yields run the event loop, a closed window stops the
// scan, failures go to the error box.
class WindowScanHost final : public ScanHost {
public:
    WindowScanHost(WindowSurface& window, ErrorReporter& reporter)
        : window_(window), reporter_(reporter) {}
    void Yield() override { YieldToEventLoop(); }
    bool Stopped() const override { return window_.Closed(); }
    void ReportFailure(const std::string& location, int step,
                       const std::string& description) override {
        reporter_.Report(QString::fromStdString(location), step,
                         QString::fromStdString(description));
    }

private:
    WindowSurface& window_;
    ErrorReporter& reporter_;
};

} // namespace fennaway
