#include "platform/BoxLoop.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace fennaway {
namespace {

// What a person does to a window; the rest (paint, resize, close) still reaches it.
bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
        return true;
    default:
        return false;
    }
}

class InputGate;
InputGate* innermost = nullptr;

class InputGate final : public QObject {
public:
    explicit InputGate(QDialog& box) : box_(&box), outer_(innermost) {
        innermost = this;
        qApp->installEventFilter(this);
    }
    ~InputGate() override { innermost = outer_; }
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

    QDialog* box() const { return box_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the innermost box holds the gate: an outer box waits like the window.
        if (innermost != this || box_.isNull() || !watched->isWidgetType() || withinBox(watched))
            return false;
        if (event->type() == QEvent::WindowActivate) {
            bringBoxForward();
            return false;
        }
        if (!IsInput(event->type()))
            return false;
        // An accepted override keeps the window's shortcuts from firing; anything else eaten
        // stays unaccepted, so a drag over the window is refused.
        event->setAccepted(event->type() == QEvent::ShortcutOverride);
        return true;
    }

private:
    // The box, its controls and their popups: a line edit's menu has the box among its parents;
    // a completer's list and a combo box's list are windows of their own, opened only from
    // where input goes (the box), and take the keyboard while they are open.
    bool withinBox(const QObject* object) const {
        if (static_cast<const QWidget*>(object)->window()->windowType() == Qt::Popup)
            return true;
        for (; object != nullptr; object = object->parent())
            if (object == box_)
                return true;
        return false;
    }

    // A click on the window made it the active one; the keyboard belongs to the box.
    void bringBoxForward() {
        QTimer::singleShot(0, box_, [box = box_] {
            if (box && box->isVisible()) {
                box->raise();
                box->activateWindow();
            }
        });
    }

    QPointer<QDialog> box_;
    InputGate* outer_;
};

} // namespace

int ExecBox(QDialog& box) {
    InputGate gate(box);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&box, &QDialog::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    box.setWindowModality(Qt::NonModal);
    box.setResult(0);
    box.show();
    if (!finished)
        loop.exec(QEventLoop::DialogExec);
    return box.result();
}

QDialog* OpenBox() {
    return innermost != nullptr ? innermost->box() : nullptr;
}

} // namespace fennaway
