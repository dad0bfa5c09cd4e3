#include "ui/Settings.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace fennaway {

namespace {

constexpr auto kOrganisation = "Ardentine";
constexpr auto kGroup = "Fennaway";

} // namespace

// A fresh store per call: values are read at the moments the callers name, never cached.
// Qt's native format keeps every character U+0001..U+00FF as it is (the tests hold it to that),
// so values are stored without an encoding of our own and the file stays readable.
// The application name is left empty: the file is <config>/Ardentine.conf, group [Fennaway].

QString Settings::Read(const QString& key, const QString& fallback) const {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, QString());
    store.beginGroup(kGroup);
    const QVariant value = store.value(key);
    if (!value.isValid()) {
        return fallback;
    }
    // An unquoted comma in a hand-edited file reads as a list; give back the line as written.
    if (value.userType() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

void Settings::Write(const QString& key, const QString& value) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, QString());
    store.beginGroup(kGroup);
    store.setValue(key, value);
    store.sync();
}

} // namespace fennaway
