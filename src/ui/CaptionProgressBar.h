#pragma once

#include <QProgressBar>

namespace fennaway {

// A progress bar that shows a caption of our choosing instead of the percentage.
class CaptionProgressBar : public QProgressBar {
public:
    explicit CaptionProgressBar(QWidget* parent = nullptr) : QProgressBar(parent) {
        setRange(0, 100);
        setTextVisible(true);
        setAlignment(Qt::AlignCenter);
    }

    QString text() const override { return caption_; }

    // QProgressBar repaints at once on every visible change, which stalls a long loop; the
    // new value is painted at the next turn of the event loop instead.
    void SetValueDeferred(int value) {
        setUpdatesEnabled(false);
        setValue(value);
        setUpdatesEnabled(true);
    }
    // Screen readers have the caption as the bar's description (its value is the per cent).
    void SetCaption(const QString& caption) {
        caption_ = caption;
        setAccessibleDescription(caption);
        update();
    }

private:
    QString caption_;
};

} // namespace fennaway
