#include "filelist/ScannedFiles.h"

#include "filelist/FolderListing.h"
#include "platform/FileAttributes.h"
#include "shared/PathNames.h"

namespace fennaway {

namespace {

constexpr int kHiddenArchiveFile = 34;

} // namespace

FolderList FolderTree(const QString& folder, ScanHost& host) {
    FolderList folders{{folder + QLatin1Char('/')}};
    GetSubDirectories2016(folders, true, host);
    return folders;
}

void ForEachScannedFile(const FolderList& folders, const QString& pattern, const StepRunner& step,
                        ScanHost& host, const std::function<void(const QString& path)>& take) {
    // Yields beyond the walk's own: the listing takes most of a scan's time, and input waits
    // no longer than a frame while it runs.
    const auto yield = [&host] {
        if (host.Stopped()) {
            return false;
        }
        host.Yield();
        return !host.Stopped();
    };
    for (const FolderListEntry& entry : folders) { // 116
        if (!yield()) {
            return;
        }
        QString folder;
        QStringList names;
        step(118, [&] { folder = entry.path.left(entry.path.size() - 1); });
        step(120, [&] { names = ListFilesInFolder(folder, pattern); });
        for (const QString& name : names) { // 122
            if (!yield()) {
                return;
            }
            bool skip = false;
            step(124, [&] { skip = name.startsWith(QLatin1Char('~')); });
            if (skip) {
                continue;
            }
            QString path;
            step(126, [&] { path = folder + QLatin1Char('/') + name; });
            step(128, [&] {
                // Only a hidden name can have the value 34; others need no attribute read.
                if (IsExistingFile(path) &&
                    (!IsHiddenName(name) || FileAttributes(path) != kHiddenArchiveFile)) {
                    take(QString::fromStdString(FixPathSlashes(path.toStdString())));
                }
            });
        }
    }
}

} // namespace fennaway
