#include "filelist/FolderListing.h"

#include "platform/FileAttributes.h"
#include "shared/Wildcard.h"

#include <QDir>

#include <algorithm>

namespace fennaway {

QStringList ListFilesInFolder(const QString& folder, const QString& pattern) {
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QByteArray wildcard = pattern.toUtf8();
    // System entries are devices, pipes, sockets and dangling links; the open test sorts them.
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    QStringList names;
    for (const QString& name : entries) {
        const QByteArray utf8 = name.toUtf8();
        if (WildcardMatch(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                          std::string_view(wildcard.constData(),
                                           static_cast<std::size_t>(wildcard.size()))) &&
            IsExistingFile(prefix + name)) {
            names << name;
        }
    }
    // The directory's own order changes with its history; names sorted without regard to case
    // (ties by exact text) give the same rows on every run.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

} // namespace fennaway
