#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace fennaway {

void QtShell::OpenFolder(const QString& folder) {
    QString path = folder;
    // Callers may quote the folder as a shell command line would.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"'))) {
        path = path.mid(1, path.size() - 2);
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace fennaway
