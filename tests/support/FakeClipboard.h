#pragma once

// A clipboard that keeps its text in memory and can refuse a number of attempts, as the
// desktop's does while another program holds it.

#include "platform/Clipboard.h"

#include <optional>
#include <stdexcept>

namespace fennaway::testing {

class FakeClipboard final : public Clipboard {
public:
    std::optional<QString> text; // nullopt = empty
    int refuseClears = 0;        // attempts to refuse before one succeeds
    int refuseSets = 0;
    bool throwWhenRefusing = false;
    int clearCalls = 0;
    int setCalls = 0;
    int lastFormat = -1;

    bool Clear() override {
        ++clearCalls;
        if (Refuse(refuseClears))
            return false;
        text.reset();
        return true;
    }

    bool SetText(const QString& newText, int format) override {
        ++setCalls;
        lastFormat = format;
        if (Refuse(refuseSets))
            return false;
        text = newText;
        return true;
    }

private:
    bool Refuse(int& refusals) {
        if (refusals <= 0)
            return false;
        --refusals;
        if (throwWhenRefusing)
            throw std::runtime_error("The clipboard is held by another program");
        return true;
    }
};

} // namespace fennaway::testing
