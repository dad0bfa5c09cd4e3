#pragma once

#include <QDropEvent>
#include <QObject>

#include <functional>

namespace fennaway {

// The list only records the dragged paths and never takes the items from their place: it
// answers Copy, or Link where the source offers no Copy, so a source never deletes what it
// dragged here. A source that offers neither is refused.
inline Qt::DropAction RecordingDropAction(Qt::DropActions offered) {
    if (offered.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (offered.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Hands the drag events of one widget to two plain handlers: one while data is dragged over
// (it may set the effect to Qt::IgnoreAction to refuse the data), one when it is dropped.
class DropForwarder final : public QObject {
public:
    using DragOver = std::function<void(const QMimeData& data, Qt::DropAction& effect)>;
    using Drop = std::function<void(const QMimeData& data)>;

    DropForwarder(QWidget* target, DragOver over, Drop drop)
        : QObject(target), over_(std::move(over)), drop_(std::move(drop)) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* move = static_cast<QDragMoveEvent*>(event);
            Qt::DropAction effect = RecordingDropAction(move->possibleActions());
            if (effect != Qt::IgnoreAction && move->mimeData() != nullptr)
                over_(*move->mimeData(), effect);
            else
                effect = Qt::IgnoreAction;
            if (effect == Qt::IgnoreAction) {
                move->ignore();
            } else {
                move->setDropAction(effect);
                move->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const Qt::DropAction effect = RecordingDropAction(drop->possibleActions());
            if (effect == Qt::IgnoreAction) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(effect);
            drop->accept();
            if (drop->mimeData() != nullptr)
                drop_(*drop->mimeData());
            return true;
        }
        default:
            return false;
        }
    }

private:
    DragOver over_;
    Drop drop_;
};

} // namespace fennaway
