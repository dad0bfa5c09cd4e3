#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace fennaway {

bool QtClipboard::Clear() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    clipboard->clear(QClipboard::Clipboard);
    return true;
}

bool QtClipboard::SetText(const QString& text, int format) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || format != 0)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

} // namespace fennaway
