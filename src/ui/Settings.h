#pragma once

#include <QString>

namespace fennaway {

// Per-user settings: organisation "Ardentine", group "Fennaway". Values are texts; any
// character U+0001..U+00FF survives the round trip.
class Settings {
public:
    QString Read(const QString& key, const QString& fallback) const;
    void Write(const QString& key, const QString& value);
};

} // namespace fennaway
