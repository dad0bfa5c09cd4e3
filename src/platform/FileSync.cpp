#include "platform/FileSync.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace fennaway {

QString WriteFailure(QFileDevice& file) {
    // Should the rest go out after all, Qt's own word is all there is.
    file.flush();
    return file.errorString();
}

QString OpenFailure(const QFileDevice& file) {
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(file.fileName());
    // EACCES is the mode's (or an ACL's) refusal, which Qt's words describe well.
    if (::access(path.constData(), F_OK) == 0 && ::access(path.constData(), W_OK) != 0 &&
        errno != EACCES)
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    return file.errorString();
}

void FlushToDisk(QFileDevice& file) {
    if (!file.flush())
        throw std::runtime_error(WriteFailure(file).toStdString());
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    if (fd < 0)
        throw std::runtime_error("The file is not open");
    int result = 0;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    // A file system that cannot sync (EINVAL) holds nothing to wait for.
    if (result != 0 && errno != EINVAL)
        throw std::runtime_error(std::strerror(errno));
#endif
}

} // namespace fennaway
