#include "filelist/DropFiles.h"

#include "filelist/ScanThread.h"
#include "platform/posix/FileAttributes.h"
#include "shared/Utf8.h"
#include "shared/Wildcard.h"
#include "ui/ListModel.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace fennaway {

namespace {

// Both tests of a dropped folder: its own entry can be found, and it is a folder.
bool IsDroppedFolder(const QString& path) {
    const bool found = FileAttributes(path.toStdString()) != -1;
    const bool folder = IsFolder(path.toStdString());
    return found && folder;
}

// Paths are held as text: a path whose bytes are not UTF-8 would turn into another path.
bool IsUtf8Path(const QUrl& url) {
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return IsValidUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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
    for (const QUrl& url : data.urls()) {
        if (IsUtf8Path(url))
            paths << url.toLocalFile();
    }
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
        // Each folder is a scan of its own, on a thread of its own, its rows one block as in
        // the folder scan.
        std::optional<RowBlock> rows;
        Quietly([&] {
            rows = ScanWhileWaiting(path.toStdString(), std::string(kEveryNamePattern), host, {});
        });
        if (host.Stopped())
            return;
        if (!rows)
            continue;
        Quietly([&] { fileList.AppendRows(std::move(*rows)); });
    }
}

} // namespace fennaway
