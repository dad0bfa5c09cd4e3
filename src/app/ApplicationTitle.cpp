/*
 * Builds a message-box title by cutting the product name at its last blank, and again while it is
 * still over 40 characters.
 */
#include "app/ApplicationTitle.h"

namespace fennaway {

QString ApplicationTitle(const QString& productName) {
    QString title = productName;
    do {
        const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        title.truncate(blank);
    } while (title.size() > 40);
    return title;
}

} // namespace fennaway
