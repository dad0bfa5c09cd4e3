/*
 * Connects the ini watch's descriptor to a Qt read notifier, so the watch's events are read on the
 * event loop's own turn. Without a descriptor, nothing is watched.
 */
#include "platform/IniChangeNotifier.h"

#include <QSocketNotifier>

namespace fennaway {

IniChangeNotifier::IniChangeNotifier(const std::string& iniPath)
    : watch_(iniPath, IniWatch::Drain::ByOwner) {
    if (watch_.Descriptor() < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(watch_.Descriptor(), QSocketNotifier::Read);
    // The notifier is also the connection's context, so the connection ends when the notifier is
    // destroyed.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        watch_.ReadEvents();
        if (watch_.Descriptor() < 0) // the watch ended: readers look at the file each time
            notifier_->setEnabled(false);
    });
}

IniChangeNotifier::~IniChangeNotifier() {
    if (notifier_)
        notifier_->setEnabled(false);
}

} // namespace fennaway
