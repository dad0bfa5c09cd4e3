/*
 * Installs on a window an event filter, owned by that window, that runs `reapply` whenever the
 * window receives an application palette change; the filter never consumes the event, so the
 * window still handles the change itself.
 */
#include "ui/PaletteFollower.h"

#include <QEvent>
#include <QWidget>

#include <exception>

namespace fennaway {
namespace {

class PaletteFilter : public QObject {
public:
    // The window is the filter's QObject parent, so the filter is destroyed with the window and
    // window_ never refers to a dead widget.
    PaletteFilter(QWidget& window, std::function<void()> reapply)
        : QObject(&window), window_(window), reapply_(std::move(reapply)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::ApplicationPaletteChange) {
            try {
                reapply_();
            } catch (const std::exception&) {
                // The skin could not be read again: the window keeps its current look.
            }
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> reapply_;
};

} // namespace

void OnDesktopPaletteChange(QWidget& window, std::function<void()> reapply) {
    window.installEventFilter(new PaletteFilter(window, std::move(reapply)));
}

} // namespace fennaway
