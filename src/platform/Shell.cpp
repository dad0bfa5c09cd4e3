#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#ifdef FENNAWAY_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace fennaway {
namespace {

// False when Qt found no launcher to hand the path to.
bool OpenLocalPath(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void OpenLocalPath(const QString& path, const NoLauncher& noLauncher) {
    if (!OpenLocalPath(path) && noLauncher)
        noLauncher();
}

} // namespace

void QtShell::OpenFolder(const QString& folder) {
    QString path = folder;
    // Callers may quote the folder as a shell command line would.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"'))) {
        path = path.mid(1, path.size() - 2);
    }
    OpenLocalPath(path);
}

void QtShell::OpenFile(const QString& path, const NoLauncher& noLauncher) {
    OpenLocalPath(path, noLauncher);
}

void QtShell::ShowInFolder(const QString& path, const NoLauncher& noLauncher) {
    const QString folder = QFileInfo(path).absolutePath();
#ifdef FENNAWAY_HAVE_DBUS
    // The freedesktop.org file manager interface selects the file; Nautilus, Dolphin, Nemo,
    // Caja and Thunar answer it. Asked without waiting: a file manager that is being started
    // for the call must not hold up the window.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // Encoded, as file managers parse it: a space or "#" in a name stays part of the path.
        call << QStringList{QString::fromLatin1(
                    QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded())}
             << QString();
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [folder, noLauncher](QDBusPendingCallWatcher* done) {
                             if (done->isError())
                                 OpenLocalPath(folder, noLauncher);
                             done->deleteLater();
                         });
        return;
    }
#endif
    OpenLocalPath(folder, noLauncher);
}

} // namespace fennaway
