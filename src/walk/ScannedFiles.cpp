#include "walk/ScannedFiles.h"

#include "platform/posix/FileAttributes.h"
#include "shared/PathNames.h"
#include "shared/Utf8.h"
#include "walk/FolderListing.h"
#include "walk/SkipRules.h"

namespace fennaway {

FolderList FolderTree(const std::string& folder, ScanHost& host) {
    FolderList folders{{folder + '/'}};
    AppendSubFolders(folders, host);
    return folders;
}

ScannedFiles::ScannedFiles(const FolderList& folders, std::string pattern, const StepRunner& step,
                           ScanHost& host, std::size_t batchBytes)
    : folders_(folders), pattern_(std::move(pattern)), step_(step), host_(host),
      batchBytes_(batchBytes) {}

// Yields beyond the walk's own: the listing takes most of a scan's time, and input waits no
// longer than a frame while it runs.
bool ScannedFiles::Yield() {
    if (!stopped_ && !host_.Stopped()) {
        host_.Yield();
    }
    stopped_ = stopped_ || host_.Stopped();
    return !stopped_;
}

bool ScannedFiles::NextBatch() {
    bool more = false;
    step_(AddFolderStep::ReadNames, [&] {
        if (!names_) {
            names_ = std::make_unique<FolderNames>(
                folder_, pattern_, batchBytes_, [this] { return host_.Stopped(); },
                FolderNames::NotUtf8::Given);
        }
        more = names_->Next(batch_);
    });
    nextName_ = 0;
    if (!more) {
        names_.reset();
        batch_.Clear();
    }
    return more;
}

bool ScannedFiles::Next(std::string& path) {
    while (!stopped_) {
        if (nextName_ < batch_.size()) {
            if (!Yield()) {
                return false;
            }
            const std::string name(batch_[nextName_++]);
            bool skip = false;
            step_(AddFolderStep::CheckLockName, [&] { skip = IsEditorLockName(name); });
            if (skip) {
                continue;
            }
            std::string file;
            step_(AddFolderStep::JoinName, [&] { file = folder_ + '/' + name; });
            bool taken = false;
            step_(AddFolderStep::AddFiles, [&] {
                if (!IsExistingFile(file) || IsWritableHiddenFile(file, name)) {
                    return;
                }
                // Paths are held as text, so such a name cannot be listed; it is named instead.
                if (!IsValidUtf8(name)) {
                    host_.LeftOut({LeftOutReason::FileNameNotUtf8, FixPathSlashes(file)});
                    return;
                }
                path = FixPathSlashes(file);
                taken = true;
            });
            if (taken) {
                return true;
            }
            continue;
        }
        if (names_ && NextBatch()) {
            continue;
        }
        if (nextFolder_ >= folders_.size() || !Yield()) {
            return false;
        }
        const FolderListEntry& entry = folders_[nextFolder_++];
        folder_.clear();
        step_(AddFolderStep::TakeFolder,
              [&] { folder_ = entry.path.substr(0, entry.path.size() - 1); });
        names_.reset();
        NextBatch();
    }
    return false;
}

void ForEachScannedFile(const FolderList& folders, const std::string& pattern,
                        const StepRunner& step, ScanHost& host,
                        const std::function<void(const std::string& path)>& take) {
    ScannedFiles files(folders, pattern, step, host);
    for (std::string path; files.Next(path);) {
        // Taking the path is part of the step that found it, as its failures are.
        step(AddFolderStep::AddFiles, [&] { take(path); });
    }
}

} // namespace fennaway
