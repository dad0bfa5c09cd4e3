#include "walk/SubFolderScan.h"

#include "platform/posix/FileAttributes.h"
#include "platform/posix/FileSystemKind.h"
#include "platform/posix/SubFolders.h"
#include "walk/SkipRules.h"

#include <algorithm>
#include <exception>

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

class Walk {
public:
    explicit Walk(ScanHost& host) : host_(host) {}

    // The folders on the way down to the entries count as searched, so a link back up to one
    // of them is cut before its target is met; an entry on a kernel file system leaves the list.
    void Begin(FolderList& folderList) {
        for (std::size_t i = 0; i < folderList.size();) {
            bool offLimits = false;
            Guarded([&] {
                step_ = 108;
                offLimits = IsOffLimitsFolder(folderList[i].path.c_str());
                for (const FolderIdentity& folder : FoldersOnRealPath(folderList[i].path)) {
                    searched_.Insert(folder);
                }
                return false;
            });
            if (offLimits) {
                folderList.erase(folderList.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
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
        step_ = 150;
        if (!found.empty()) {
            Run(found);
        }
        for (FolderListEntry& folder : found) {
            if (stopped_) {
                return;
            }
            Guarded([&] {
                step_ = 154;
                if (!IsFolder(folder.path)) {
                    return false;
                }
                step_ = 156;
                if (!Yield()) {
                    return false;
                }
                step_ = 158;
                if (!IsWritableTrashFolder(folder.path)) {
                    step_ = 160;
                    folderList.push_back(std::move(folder));
                }
                return false;
            });
        }
    }

private:
    // Runs one piece of the walk; a failure is reported with the step that was running and
    // the walk goes on with the next entry.
    template <typename Body> bool Guarded(Body&& body) {
        try {
            return body();
        } catch (...) {
            host_.ReportFailure(kSubFolderScanLocation, step_,
                                Description(std::current_exception()));
            return false;
        }
    }

    bool Yield() {
        host_.Yield();
        stopped_ = stopped_ || host_.Stopped();
        return !stopped_;
    }

    // Searches folderList[i]; true when the entry was removed from the list.
    bool SearchEntry(FolderList& folderList, std::size_t i, FolderList& found) {
        const FolderListEntry entry = folderList[i];
        const std::string& folder = entry.path;
        step_ = 108;
        if (!IsFolder(folder)) {
            return false;
        }
        step_ = 110;
        if (IsTooLongToSearch(folder)) {
            return false;
        }
        step_ = 114;
        if (!Yield()) {
            return false;
        }
        step_ = 116;
        if (IsWritableTrashFolder(folder)) {
            return false;
        }
        step_ = 118;
        const SubFolderListing listing = ListSubFolders(folder);
        searched_.Insert(listing.self);
        for (const SubFolder& sub : listing.folders) {
            step_ = 120;
            if (!Yield()) {
                return false;
            }
            step_ = 124;
            if (IsSkippedFolderName(sub.name)) {
                continue;
            }
            if (!searched_.Insert(sub.identity)) {
                continue; // reached before by another path, or on the way here
            }
            step_ = 132;
            found.push_back({folder + sub.name + '/'});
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

    ScanHost& host_;
    int step_ = 100;
    bool stopped_ = false;
    SearchedFolders searched_;
};

} // namespace

void AppendSubFolders(FolderList& folderList, ScanHost& host) {
    Walk walk(host);
    walk.Begin(folderList);
    walk.Run(folderList);
}

} // namespace fennaway
