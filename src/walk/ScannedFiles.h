#pragma once

#include "walk/FolderListing.h"
#include "walk/ScanSteps.h"
#include "walk/SubFolderScan.h"

#include <functional>
#include <memory>
#include <string>

namespace fennaway {

// Runs one step of the caller's operation; the caller decides what a failure does.
using StepRunner = std::function<void(AddFolderStep step, const std::function<void()>& body)>;

// The folder list of a scan of `folder`: the folder itself, then everything below it.
FolderList FolderTree(const std::string& folder, ScanHost& host);

// The path of each file of each entry of `folders` that matches `pattern`, in folder-list
// order and one at a time, leaving out what SkipRules.h names (editor locks, writable hidden
// files; names that are not UTF-8, which the host hears of) and files that do not open for
// attribute access. Paths have their doubled separators
// repaired. No more than a batch of one folder's names is held at once. `folders`, `step` and
// `host` must outlive it.
class ScannedFiles {
public:
    ScannedFiles(const FolderList& folders, std::string pattern, const StepRunner& step,
                 ScanHost& host, std::size_t batchBytes = FolderNames::kBatchBytes);
    // The next file's path; false at the end, and from when the host says to stop.
    bool Next(std::string& path);

private:
    bool Yield();
    // Takes the next batch of the folder being listed; false when it has no more.
    bool NextBatch();

    const FolderList& folders_;
    std::string pattern_;
    const StepRunner& step_;
    ScanHost& host_;
    std::size_t batchBytes_;
    std::size_t nextFolder_ = 0;
    std::string folder_; // being listed, without its trailing separator
    std::unique_ptr<FolderNames> names_;
    PackedNames batch_;
    std::size_t nextName_ = 0;
    bool stopped_ = false;
};

// Passes every path ScannedFiles gives to `take`.
void ForEachScannedFile(const FolderList& folders, const std::string& pattern,
                        const StepRunner& step, ScanHost& host,
                        const std::function<void(const std::string& path)>& take);

} // namespace fennaway
