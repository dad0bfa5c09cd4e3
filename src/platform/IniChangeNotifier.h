#pragma once

#include "platform/posix/IniWatch.h"

#include <QObject>

#include <memory>
#include <string>

class QSocketNotifier;

namespace fennaway {

// The window's watch of exif.ini: its events are read when the event loop reports them, so
// a change counts from the first turn of the loop after it.
class IniChangeNotifier {
public:
    explicit IniChangeNotifier(const std::string& iniPath);
    ~IniChangeNotifier();

    exif::IniChanges& Changes() { return watch_; }

private:
    IniWatch watch_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace fennaway
