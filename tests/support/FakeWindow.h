#pragma once

// The window's surface as a long operation sees it: every pointer it was given, everything
// its progress bar was told, and whether it was closed.

#include "ui/ProgressIndicator.h"
#include "ui/WindowSurface.h"

#include <QString>

#include <functional>
#include <variant>
#include <vector>

namespace fennaway::testing {

// Every value and caption in order; `onValue` runs as each value arrives.
class RecordingProgress final : public ProgressIndicator {
public:
    std::vector<std::variant<double, QString>> events;
    std::function<void(double)> onValue;

    void SetValue(double percent) override {
        events.emplace_back(percent);
        if (onValue)
            onValue(percent);
    }
    void SetCaption(const QString& caption) override { events.emplace_back(caption); }

    std::vector<double> Values() const {
        std::vector<double> values;
        for (const auto& e : events)
            if (const double* v = std::get_if<double>(&e))
                values.push_back(*v);
        return values;
    }
    std::vector<QString> Captions() const {
        std::vector<QString> captions;
        for (const auto& e : events)
            if (const QString* c = std::get_if<QString>(&e))
                captions.push_back(*c);
        return captions;
    }
};

class FakeWindow final : public WindowSurface {
public:
    std::vector<PointerState> pointers;
    RecordingProgress progress;
    bool closed = false;

    PointerState Pointer() const override {
        return pointers.empty() ? PointerState::Default : pointers.back();
    }
    void SetPointer(PointerState state) override { pointers.push_back(state); }
    ProgressIndicator& Progress() override { return progress; }
    bool Closed() const override { return closed; }
};

} // namespace fennaway::testing
