#include "platform/DisplayRelease.h"

#include <QGuiApplication>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fennaway {
namespace {

// The compositor's socket, as a Wayland client library finds it.
std::string WaylandSocketPath() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    std::string name = display && *display ? display : "wayland-0";
    if (name.front() == '/')
        return name;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime ? std::string(runtime) + '/' + name : std::string();
}

// Every socket of ours connected to `path`: Qt does not hand out the Wayland connection here,
// so it is found by its peer.
void ShutDownSocketsTo(const std::string& path) {
    if (path.empty())
        return;
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr)
        return;
    while (const dirent* entry = ::readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == ::dirfd(fds))
            continue;
        sockaddr_un peer{};
        socklen_t size = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
            peer.sun_family != AF_UNIX)
            continue;
        const std::size_t length =
            size > offsetof(sockaddr_un, sun_path) ? size - offsetof(sockaddr_un, sun_path) : 0;
        if (std::string(peer.sun_path, ::strnlen(peer.sun_path, length)) == path)
            ::shutdown(fd, SHUT_WR);
    }
    ::closedir(fds);
}

} // namespace

void LetGoOfDisplay() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr || x11->connection() == nullptr)
            return;
        xcb_connection_t* connection = x11->connection();
        // The server carries out what was sent before it sees the end of the connection. Only
        // our sending side is shut: Qt's reader thread hears of it only from the server, by
        // which time the process has ended but for the blocked thread.
        xcb_flush(connection);
        ::shutdown(xcb_get_file_descriptor(connection), SHUT_WR);
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        // The compositor destroys a client's surfaces with its connection, sent or not.
        ShutDownSocketsTo(WaylandSocketPath());
    }
}

} // namespace fennaway
