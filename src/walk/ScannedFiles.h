#pragma once

#include "walk/FolderListing.h"
#include "walk/ReadPool.h"
#include "walk/ScanSteps.h"
#include "walk/SubFolderScan.h"

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fennaway {

class CheckedFolder;

// Runs one step of the caller's operation; the caller decides what a failure does.
using StepRunner = std::function<void(AddFolderStep step, const std::function<void()>& body)>;

// The folder list of a scan of `folder`: the folder itself, then everything below it. With a
// pattern, the folders' file names for it are read with the walk where they fit in one batch.
FolderList FolderTree(const std::string& folder, ScanHost& host, const std::string& pattern = {});

// The path of each file of each entry of `folders` that matches `pattern`, in folder-list
// order and one at a time, leaving out what SkipRules.h names (editor locks, writable hidden
// files; names that are not UTF-8, which the host hears of) and files that do not open for
// attribute access. Paths have their doubled separators repaired. A folder's names come from
// the walk where it kept them, else from a reading of their own, of which no more than a batch
// of one folder's names is held at once. The attribute checks of the next names run on threads
// of their own while the steps and the host's reports run here, in order. `folders`, `step`
// and `host` must outlive it.
class ScannedFiles {
public:
    ScannedFiles(const FolderList& folders, std::string pattern, const StepRunner& step,
                 ScanHost& host, std::size_t batchBytes = FolderNames::kBatchBytes);
    ~ScannedFiles();
    ScannedFiles(const ScannedFiles&) = delete;
    ScannedFiles& operator=(const ScannedFiles&) = delete;
    // The next file's path; false at the end, and from when the host says to stop.
    bool Next(std::string& path);

private:
    struct Checks;
    struct Ahead;

    bool Yield();
    // How many names may be queued ahead: many while reads wait for their storage.
    std::size_t NamesAheadBound();
    // Queues the next names, and the folders' steps on the way, up to a bound.
    void ReadAhead();
    // Takes the next batch of the folder being read ahead; false when it has no more.
    bool NextBatch();
    // Runs a step ahead of its turn; a failure is kept for its turn.
    void Early(AddFolderStep step, const std::function<void()>& body);

    const FolderList& folders_;
    std::string pattern_;
    const StepRunner& step_;
    ScanHost& host_;
    std::size_t batchBytes_;
    std::size_t nextFolder_ = 0;
    std::shared_ptr<CheckedFolder> folder_; // being read ahead
    std::unique_ptr<FolderNames> names_;
    PackedNames batch_;
    std::size_t nextName_ = 0;
    std::vector<unsigned char>
        checked_; // NameCheck per name of `batch_`, when the walk checked them
    std::deque<Ahead> ahead_;
    std::size_t namesAhead_ = 0;
    bool stopped_ = false;
    ReadPool pool_;
};

// Passes every path ScannedFiles gives to `take`.
void ForEachScannedFile(const FolderList& folders, const std::string& pattern,
                        const StepRunner& step, ScanHost& host,
                        const std::function<void(const std::string& path)>& take);

} // namespace fennaway
