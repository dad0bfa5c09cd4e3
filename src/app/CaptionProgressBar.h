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
    void SetCaption(const QString& caption) {
        caption_ = caption;
        update();
    }

private:
    QString caption_;
};

} // namespace fennaway
