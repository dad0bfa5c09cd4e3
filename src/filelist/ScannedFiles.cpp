#include "filelist/ScannedFiles.h"

#include "filelist/FolderListing.h"
#include "platform/FileAttributes.h"
#include "shared/PathNames.h"

namespace fennaway {

namespace {

constexpr int kHiddenArchiveFile = 34;

} // namespace

FolderList FolderTree(const QString& folder, ScanHost& host) {
    FolderList folders{{folder + QLatin1Char('/'), nullptr}};
    GetSubDirectories2016(folders, true, host);
    return folders;
}

void ForEachScannedFile(const FolderList& folders, const QString& pattern, const StepRunner& step,
                        ScanHost& host, const std::function<void(const QString& path)>& take) {
    for (const FolderListEntry& entry : folders) { // 116
        if (host.Stopped()) {
            return;
        }
        QString folder;
        QStringList names;
        step(118, [&] { folder = entry.path.left(entry.path.size() - 1); });
        step(120, [&] { names = ListFilesInFolder(folder, pattern); });
        for (const QString& name : names) { // 122
            bool skip = false;
            step(124, [&] { skip = name.startsWith(QLatin1Char('~')); });
            if (skip) {
                continue;
            }
            QString path;
            step(126, [&] { path = folder + QLatin1Char('/') + name; });
            step(128, [&] {
                if (IsExistingFile(path) && FileAttributes(path) != kHiddenArchiveFile) {
                    take(QString::fromStdString(FixPathSlashes(path.toStdString())));
                }
            });
        }
    }
}

} // namespace fennaway
