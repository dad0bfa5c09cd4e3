#pragma once

#include "ui/CaptionProgressBar.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace fennaway {

// A progress bar as a long operation drives it: a value in per cent, fractions allowed, and
// a caption.
class ProgressIndicator {
public:
    virtual ~ProgressIndicator() = default;
    virtual void SetValue(double percent) = 0;
    virtual void SetCaption(const QString& caption) = 0;
};

// The window's bar, which shows whole per cent: a fraction is cut to its integer part, and
// only a change of that part reaches the widget, so a value per row costs next to nothing.
class CaptionBarProgress final : public ProgressIndicator {
public:
    explicit CaptionBarProgress(CaptionProgressBar& bar) : bar_(bar) {}

    void SetValue(double percent) override {
        const int whole = static_cast<int>(std::clamp(std::floor(percent), 0.0, 100.0));
        if (whole != bar_.value())
            bar_.SetValueDeferred(whole);
    }
    void SetCaption(const QString& caption) override { bar_.SetCaption(caption); }

private:
    CaptionProgressBar& bar_;
};

} // namespace fennaway
