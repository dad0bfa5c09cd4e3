#include "locale/DecimalSeparator.h"

#include <QLocale>
#include <QString>

namespace fennaway {

char LocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode())
                                                          : '.';
}

} // namespace fennaway
