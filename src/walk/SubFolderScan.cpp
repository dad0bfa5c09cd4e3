#include "walk/SubFolderScan.h"

#include "platform/posix/FileAttributes.h"
#include "platform/posix/FileSystemKind.h"
#include "platform/posix/SubFolders.h"
#include "shared/ErrorLocations.h"
#include "walk/FolderListing.h"
#include "walk/FolderRead.h"
#include "walk/ReadPool.h"
#include "walk/ScanSteps.h"
#include "walk/SkipRules.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

namespace fennaway {

namespace {

std::string Description(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

// Names the walk's folders may hold for the listing at once; the folders beyond are read again.
constexpr std::size_t kHeldNamesBudget = 16 * 1024 * 1024;
// Names of the walk's folders whose attribute checks it runs beside its reads, so that on a
// share they wait with the listings rather than after the walk; the rest are checked by the
// listing. How many one job checks: a job per name costs a local scan more than its check.
constexpr std::size_t kCheckedNamesBudget = 64 * 1024;
constexpr std::size_t kNamesPerCheck = 8;

class Walk {
public:
    Walk(ScanHost& host, std::string pattern, std::size_t batchBytes)
        : host_(host), pattern_(std::move(pattern)),
          batchBytes_(batchBytes == 0 ? FolderNames::kBatchBytes : batchBytes) {}

    // The folders on the way down to the entries count as searched, so a link back up to one
    // of them is cut before its target is met; an entry on a kernel file system leaves the list.
    void Begin(FolderList& folderList) {
        for (std::size_t i = 0; i < folderList.size();) {
            bool offLimits = false;
            Guarded([&] {
                return At(SubFolderStep::CheckFolder, [&] {
                    offLimits = IsOffLimitsFolder(folderList[i].path.c_str());
                    for (const FolderIdentity& folder : FoldersOnRealPath(folderList[i].path)) {
                        searched_.Insert(folder);
                    }
                    return false;
                });
            });
            if (offLimits) {
                folderList.erase(folderList.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        for (FolderListEntry& entry : folderList)
            ReadAhead(entry);
    }

    void Run(FolderList& folderList) {
        FolderList found;
        for (std::size_t i = 0; i < folderList.size() && !stopped_;) {
            const bool removed = Guarded([&] { return SearchEntry(folderList, i, found); });
            if (!removed) {
                ++i;
            }
        }
        if (stopped_) {
            return;
        }
        if (!found.empty()) {
            At(SubFolderStep::DescendLevel, [&] { Run(found); });
        }
        for (FolderListEntry& folder : found) {
            if (stopped_) {
                return;
            }
            Guarded([&] {
                // Asked again at each level on the way up, with the answers read once.
                const FolderRead* read = Await(folder);
                if (read == nullptr ||
                    !At(SubFolderStep::CheckFoundFolder, [&] { return read->isFolder; }) ||
                    !At(SubFolderStep::YieldBeforeFound, [&] { return Yield(); }) ||
                    At(SubFolderStep::CheckFoundTrash, [&] { return read->writableTrash; })) {
                    return false;
                }
                At(SubFolderStep::KeepFoundFolder,
                   [&] { folderList.push_back(std::move(folder)); });
                return false;
            });
        }
    }

    // Waits for the checks of the listed folders' names, so that they outlive the pool; false
    // once the host says to stop.
    void AwaitChecks(const FolderList& folderList) {
        for (const FolderListEntry& entry : folderList) {
            if (!entry.read)
                continue;
            for (const ReadPool::Ticket& job : entry.read->checks) {
                if (stopped_ || !AwaitRead(pool_, job, [this] { return host_.Stopped(); })) {
                    stopped_ = true;
                    return;
                }
            }
        }
    }

private:
    // Runs one piece of the walk; a failure is reported with the step that was running and
    // the walk goes on with the next entry.
    template <typename Body> bool Guarded(Body&& body) {
        try {
            return body();
        } catch (...) {
            host_.ReportFailure(kSubFolderScanLocation, static_cast<int>(step_),
                                Description(std::current_exception()));
            return false;
        }
    }

    // Runs `work` as `step`: a failure from here until the next step is reported as it.
    template <typename Work> auto At(SubFolderStep step, Work&& work) -> decltype(work()) {
        step_ = step;
        return work();
    }

    bool Yield() {
        host_.Yield();
        stopped_ = stopped_ || host_.Stopped();
        return !stopped_;
    }

    // Has `entry` read by the pool as soon as it is known, so that many folders wait for their
    // answers at once.
    void ReadAhead(FolderListEntry& entry) { entry.read = StartRead(entry.path); }

    // A read of `path`; of a sub-folder of a folder on `parentDevice`, it begins by examining
    // it, and goes no further for a name the walk passes by.
    std::shared_ptr<FolderRead> StartRead(std::string path,
                                          std::optional<std::uint64_t> parentDevice = {},
                                          bool examineOnly = false) {
        auto read = std::make_shared<FolderRead>();
        read->job = pool_.Post([read, path = std::move(path), parentDevice, examineOnly, this] {
            if (host_.StopRequested())
                return;
            if (parentDevice) {
                read->isFolder = ExamineSubFolder(path.substr(0, path.size() - 1), *parentDevice,
                                                  read->identity);
                if (!read->isFolder || examineOnly)
                    return;
                // Links can reach one folder by many paths, or loop: each real folder is read
                // ahead once, and the walk reads another path to it at its turn if it keeps it.
                if (!FirstReadOf(read->identity)) {
                    read->readElsewhere = true;
                    return;
                }
            }
            ReadFolder(*read, path, pattern_, batchBytes_, heldBytes_, kHeldNamesBudget,
                       parentDevice.has_value());
            if (read->namesWhole)
                CheckNames(read, path);
            if (!read->isFolder || IsTooLongToSearch(path))
                return;
            if ((!parentDevice && !FirstReadOf(read->listing.self)) || host_.StopRequested())
                return; // its sub-folders are read ahead by another path, or not at all
            for (const SubFolder& sub : read->listing.folders) {
                read->subFolders.push_back(StartRead(path + sub.name + '/',
                                                     read->listing.self.device,
                                                     IsSkippedFolderName(sub.name)));
            }
        });
        return read;
    }

    // Has the pool check the names kept of a folder, a few to a job; run in the job that read
    // them, before the walk may look at `read`.
    void CheckNames(const std::shared_ptr<FolderRead>& read, const std::string& path) {
        const std::size_t count = read->names.size();
        if (count == 0 || checkedNames_.fetch_add(count) + count > kCheckedNamesBudget)
            return;
        auto folder = std::make_shared<CheckedFolder>(path.substr(0, path.size() - 1));
        read->found.assign(count, kNotFile);
        for (std::size_t first = 0; first < count; first += kNamesPerCheck) {
            const std::size_t last = std::min(count, first + kNamesPerCheck);
            // The job holds `read`, whose tickets hold the job: the pool lets go of the work
            // once it ran or was dropped.
            read->checks.push_back(pool_.Post([read, folder, first, last] {
                for (std::size_t i = first; i < last; ++i)
                    read->found[i] = folder->Check(std::string(read->names[i]));
            }));
        }
    }

    // True the first time a read ahead meets `folder`; called by the pool's threads.
    bool FirstReadOf(const FolderIdentity& folder) {
        std::lock_guard lock(readAheadMutex_);
        return readAhead_.Insert(folder);
    }

    // The answers read for `entry`; none once the host says to stop.
    FolderRead* Await(const FolderListEntry& entry) { return Await(entry.read); }
    FolderRead* Await(const std::shared_ptr<FolderRead>& read) {
        if (!read || stopped_)
            return nullptr;
        if (!AwaitRead(pool_, read->job, [this] { return host_.Stopped(); })) {
            stopped_ = true;
            return nullptr;
        }
        return read.get();
    }

    // A failure met while reading is reported at the step that met it, as if it ran here.
    static void RethrowAt(const FolderRead& read, SubFolderStep step) {
        if (read.failure && read.failedAt == step)
            std::rethrow_exception(read.failure);
    }

    // Searches folderList[i]; true when the entry was removed from the list.
    bool SearchEntry(FolderList& folderList, std::size_t i, FolderList& found) {
        const FolderListEntry entry = folderList[i];
        const std::string& folder = entry.path;
        FolderRead* read = Await(entry);
        if (read == nullptr) {
            return false;
        }
        if (!At(SubFolderStep::CheckFolder,
                [&] {
                    RethrowAt(*read, SubFolderStep::CheckFolder);
                    return read->isFolder;
                }) ||
            At(SubFolderStep::CheckLength,
               [&] {
                   RethrowAt(*read, SubFolderStep::CheckLength);
                   return IsAtPathLimit(folder, read->listing);
               }) ||
            !At(SubFolderStep::YieldBeforeFolder, [&] { return Yield(); }) ||
            At(SubFolderStep::CheckTrash, [&] {
                RethrowAt(*read, SubFolderStep::CheckTrash);
                return read->writableTrash;
            })) {
            return false;
        }
        const SubFolderListing listing = At(SubFolderStep::ListSubFolders, [&] {
            RethrowAt(*read, SubFolderStep::ListSubFolders);
            SubFolderListing listed = std::move(read->listing);
            searched_.Insert(listed.self);
            return listed;
        });
        const std::vector<std::shared_ptr<FolderRead>> subReads = std::move(read->subFolders);
        for (std::size_t k = 0; k < listing.folders.size(); ++k) {
            SubFolder sub = listing.folders[k];
            // Only names that lead to folders are sub-folders.
            std::shared_ptr<FolderRead> subRead = k < subReads.size() ? subReads[k] : nullptr;
            if (subRead) {
                const FolderRead* examined = Await(subRead);
                if (examined == nullptr)
                    return false;
                if (!examined->isFolder)
                    continue;
                sub.identity = examined->identity;
            } else if (!ExamineSubFolder(folder + sub.name, listing.self.device, sub.identity)) {
                continue;
            }
            if (!At(SubFolderStep::YieldBeforeSubFolder, [&] { return Yield(); })) {
                return false;
            }
            const bool skipped = At(SubFolderStep::CheckName, [&] {
                if (IsSkippedFolderName(sub.name)) {
                    if (HasUnsafeCharacters(sub.name))
                        host_.LeftOut({LeftOutReason::UnsafeFolderName, folder + sub.name + '/'});
                    return true;
                }
                // A folder reached before by another path, or on the way here, is skipped too.
                return !searched_.Insert(sub.identity);
            });
            if (skipped) {
                continue;
            }
            At(SubFolderStep::AddSubFolder, [&] {
                found.push_back({folder + sub.name + '/',
                                 subRead && subRead->readElsewhere ? nullptr : std::move(subRead)});
                if (!found.back().read)
                    ReadAhead(found.back());
            });
        }
        if (listing.failure != ListingFailure::None) {
            host_.LeftOut({LeftOutReason::FolderNotReadable, folder, listing.error});
        }
        if (listing.failure == ListingFailure::PermissionDenied ||
            listing.failure == ListingFailure::PathNotFound) {
            // Refused or gone: the folder leaves the list, so its files are not listed either.
            const auto at =
                std::find_if(folderList.begin(), folderList.end(),
                             [&](const FolderListEntry& e) { return e.path == folder; });
            if (at != folderList.end()) {
                const bool atOrBefore = static_cast<std::size_t>(at - folderList.begin()) <= i;
                folderList.erase(at);
                return atOrBefore;
            }
        }
        return false;
    }

    // A folder this long is not searched; it is named as left out only when that loses
    // something, which takes a listing, on this rare path alone.
    bool IsAtPathLimit(const std::string& folder, const SubFolderListing& listing) {
        if (!IsTooLongToSearch(folder)) {
            return false;
        }
        if (listing.failure != ListingFailure::None) {
            host_.LeftOut({LeftOutReason::FolderNotReadable, folder, listing.error});
        } else if (!listing.folders.empty()) {
            host_.LeftOut({LeftOutReason::AtPathLimit, folder});
        }
        return true;
    }

    ScanHost& host_;
    const std::string pattern_;
    const std::size_t batchBytes_;
    SubFolderStep step_ = SubFolderStep::Start;
    bool stopped_ = false;
    SearchedFolders searched_;
    std::mutex readAheadMutex_;
    SearchedFolders readAhead_; // the folders read ahead, whatever path reached them
    std::atomic<std::size_t> heldBytes_{0};
    std::atomic<std::size_t> checkedNames_{0};
    ReadPool pool_; // last: its threads end before what they read into
};

} // namespace

void AppendSubFolders(FolderList& folderList, ScanHost& host, const std::string& pattern,
                      std::size_t batchBytes) {
    Walk walk(host, pattern, batchBytes);
    walk.Begin(folderList);
    walk.Run(folderList);
    walk.AwaitChecks(folderList);
}

} // namespace fennaway
