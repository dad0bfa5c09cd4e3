#include "filelist/DropFiles.h"

#include "filelist/ScannedFiles.h"
#include "platform/FileAttributes.h"
#include "ui/ListModel.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace fennaway {

namespace {

// Both tests of a dropped folder: its own entry can be found, and it is a folder.
bool IsDroppedFolder(const QString& path) {
    const bool found = FileAttributes(path) != -1;
    const bool folder = IsFolder(path);
    return found && folder;
}

// A failure while handling one dropped item loses that step only; the drop has no error box.
void Quietly(const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
    }
}

} // namespace

bool OffersFileList(const QMimeData& data) {
    if (!data.hasUrls())
        return false;
    const QList<QUrl> urls = data.urls();
    return !urls.isEmpty() &&
           std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

QStringList DroppedPaths(const QMimeData& data) {
    QStringList paths;
    if (!OffersFileList(data))
        return paths;
    for (const QUrl& url : data.urls())
        paths << url.toLocalFile();
    return paths;
}

void DropOnFileList(const QStringList& paths, ListModel& fileList, ScanHost& host) {
    for (const QString& path : paths) {
        if (host.Stopped())
            return;
        bool folder = false;
        Quietly([&] { folder = IsDroppedFolder(path); });
        if (!folder) {
            Quietly([&] { fileList.AppendRow(path); });
            continue;
        }
        FolderList folders;
        Quietly([&] { folders = FolderTree(path, host); });
        ForEachScannedFile(
            folders, QStringLiteral("*.*"),
            [](int, const std::function<void()>& body) { Quietly(body); }, host,
            [&](const QString& file) { fileList.AppendRow(file); });
    }
}

} // namespace fennaway
