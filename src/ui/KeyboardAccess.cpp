/*
 * Event filters that give a button and an item view extra keys. Each filter is a child of the
 * widget it watches, so it is deleted with that widget. A filter consumes only the keys it handles
 * and passes every other event on to the widget.
 */
#include "ui/KeyboardAccess.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>

namespace fennaway {
namespace {

// Keypad keys count as plain, so the keypad's Enter works. A key held down counts only once, since
// its repeats are not plain.
bool PlainKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers extra = key.modifiers() & ~Qt::KeypadModifier;
    return extra == Qt::NoModifier && !key.isAutoRepeat();
}

class ReturnFilter : public QObject {
public:
    explicit ReturnFilter(QAbstractButton& button) : QObject(&button), button_(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &button_ || event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Return or Enter pressed together with a modifier goes on to the button as usual.
        if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || !PlainKey(key))
            return false;
        // The key is consumed even when the button is disabled; it then does nothing.
        if (button_.isEnabled())
            button_.click();
        return true;
    }

private:
    QAbstractButton& button_;
};

class SpaceFilter : public QObject {
public:
    explicit SpaceFilter(QAbstractItemView& view) : QObject(&view), view_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &view_ || event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Modifiers are tested here, repeats only further on, so that the repeats of a key this
        // filter handles are still consumed.
        if ((key.key() != Qt::Key_Space && key.key() != Qt::Key_Select) ||
            (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const QModelIndex current = view_.currentIndex();
        if (!current.isValid())
            return false;
        // The box is always in column 0 of the current row, whichever cell has the focus.
        const QModelIndex box = current.siblingAtColumn(0);
        const Qt::ItemFlags flags = box.flags();
        if (!flags.testFlag(Qt::ItemIsUserCheckable) || !flags.testFlag(Qt::ItemIsEnabled))
            return false;
        // A held key ticks once; its repeats would flip the box back and forth.
        if (key.isAutoRepeat())
            return true;
        const bool ticked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Written through the model so that its own change signals reach the view.
        view_.model()->setData(box, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }

private:
    QAbstractItemView& view_;
};

} // namespace

void PressOnReturn(QAbstractButton& button) {
    button.installEventFilter(new ReturnFilter(button));
}

void TickOnSpace(QAbstractItemView& view) {
    view.installEventFilter(new SpaceFilter(view));
}

} // namespace fennaway
