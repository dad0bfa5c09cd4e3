#include "walk/ScannedFiles.h"

#include "platform/posix/FileAttributes.h"
#include "shared/PathNames.h"
#include "walk/FolderListing.h"

namespace fennaway {

namespace {

constexpr int kHiddenArchiveFile = attribute::kHidden | attribute::kArchive;

} // namespace

FolderList FolderTree(const std::string& folder, ScanHost& host) {
    FolderList folders{{folder + '/'}};
    GetSubDirectories2016(folders, true, host);
    return folders;
}

void ForEachScannedFile(const FolderList& folders, const std::string& pattern,
                        const StepRunner& step, ScanHost& host,
                        const std::function<void(const std::string& path)>& take) {
    // Yields beyond the walk's own: the listing takes most of a scan's time, and input waits
    // no longer than a frame while it runs.
    const auto yield = [&host] {
        if (host.Stopped()) {
            return false;
        }
        host.Yield();
        return !host.Stopped();
    };
    for (const FolderListEntry& entry : folders) {
        if (!yield()) {
            return;
        }
        std::string folder;
        std::vector<std::string> names;
        step(118, [&] { folder = entry.path.substr(0, entry.path.size() - 1); });
        step(120, [&] { names = ListFilesInFolder(folder, pattern); });
        for (const std::string& name : names) {
            if (!yield()) {
                return;
            }
            bool skip = false;
            step(124, [&] { skip = name.starts_with('~'); });
            if (skip) {
                continue;
            }
            std::string path;
            step(126, [&] { path = folder + '/' + name; });
            step(128, [&] {
                // Only a hidden name can give that word; others need no attribute read.
                if (IsExistingFile(path) &&
                    (!IsHiddenName(name) || FileAttributes(path) != kHiddenArchiveFile)) {
                    take(FixPathSlashes(path));
                }
            });
        }
    }
}

} // namespace fennaway
