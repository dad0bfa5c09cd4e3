#include "ui/Settings.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace fennaway {

namespace {

constexpr auto kOrganisation = "Ardentine";
constexpr auto kGroup = "Fennaway";

struct KeyText {
    const char* name;
    const char* fallback;
};

KeyText Text(SettingKey key) {
    switch (key) {
    case SettingKey::Extension:
        return {"Extension", "*"};
    case SettingKey::LastFolder:
        return {"LastFolder", ""};
    case SettingKey::Snapshot:
        return {"Snapshot", ""};
    }
    return {"", ""};
}

QVariant Stored(SettingKey key) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, QString());
    store.beginGroup(kGroup);
    return store.value(QLatin1StringView(Text(key).name));
}

} // namespace

// A fresh store per call: values are read at the moments the callers name, never cached.
// Qt's native format keeps every character U+0001..U+00FF as it is (the tests hold it to that),
// so values are stored without an encoding of our own and the file stays readable.
// The application name is left empty: the file is <config>/Ardentine.conf, group [Fennaway].

bool Settings::IsStored(SettingKey key) const {
    return Stored(key).isValid();
}

QString Settings::Read(SettingKey key) const {
    const QVariant value = Stored(key);
    if (!value.isValid()) {
        return QString::fromLatin1(Text(key).fallback);
    }
    // An unquoted comma in a hand-edited file reads as a list; give back the line as written.
    if (value.userType() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

void Settings::Write(SettingKey key, const QString& value) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, QString());
    store.beginGroup(kGroup);
    store.setValue(QLatin1StringView(Text(key).name), value);
    store.sync();
}

} // namespace fennaway
