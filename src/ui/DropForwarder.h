#pragma once

#include <QDropEvent>
#include <QObject>

#include <functional>

namespace fennaway {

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
            Qt::DropAction effect = move->proposedAction();
            if (move->mimeData() != nullptr)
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
            if (drop->mimeData() != nullptr)
                drop_(*drop->mimeData());
            drop->acceptProposedAction();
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
