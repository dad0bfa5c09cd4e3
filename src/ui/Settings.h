#pragma once

#include <QString>

namespace fennaway {

// The keys of the store; each has one accessor pair in Settings.
enum class SettingKey { Extension, LastFolder, Snapshot };

// Per-user settings: organisation "Ardentine", group "Fennaway". Values are texts; any
// character U+0001..U+00FF survives the round trip. A key never written reads as its default.
class Settings {
public:
    // The extension last typed in "Add All File(s) In Folder", as typed; "*" by default.
    QString Extension() const { return Read(SettingKey::Extension); }
    void SetExtension(const QString& value) { Write(SettingKey::Extension, value); }

    // The folder last chosen in "Add All File(s) In Folder"; empty by default.
    QString LastFolder() const { return Read(SettingKey::LastFolder); }
    void SetLastFolder(const QString& value) { Write(SettingKey::LastFolder, value); }

    // The sample list, scrambled; empty by default.
    QString Snapshot() const { return Read(SettingKey::Snapshot); }
    void SetSnapshot(const QString& value) { Write(SettingKey::Snapshot, value); }

    // Whether the key holds a value of its own, empty or not, rather than its default.
    bool IsStored(SettingKey key) const;

private:
    QString Read(SettingKey key) const;
    void Write(SettingKey key, const QString& value);
};

} // namespace fennaway
