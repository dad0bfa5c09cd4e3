/*
 * Lists the sub-folders below a folder list, level by level, and appends them to it. A Walk holds
 * the state shared by all its steps: the host it yields and reports to, the number of the running
 * step, a stop flag that stays set, and the set of folder identities already met. Begin fills that
 * set from each entry's real path and drops off-limits entries. Run then searches every entry,
 * recurses on what it found and appends the survivors. Each piece runs under Guarded, so a failure
 * costs one entry, not the walk.
 */
#include "filelist/SubFolderScan.h"

#include "platform/FileAttributes.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace fennaway {

namespace {

// Attribute words compared as whole values: hidden + system + folder, and that as a link.
constexpr int kHiddenSystemFolder = 22;
constexpr int kHiddenSystemFolderLink = 1046;

// The root is searched without reading its attributes. Other folders are skipped only when their
// attribute word equals one of the two values exactly; any other combination is searched.
bool SearchedByAttributes(const QString& folder) {
    if (IsRootFolder(folder)) {
        return true;
    }
    const int attributes = FileAttributes(folder);
    return attributes != kHiddenSystemFolder && attributes != kHiddenSystemFolderLink;
}

struct IdentityHash {
    std::size_t operator()(const FolderIdentity& id) const {
        // Mixes the inode and device into one value; equal identities always hash alike, which the
        // set needs.
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

// Rethrows to reach the message; an exception not derived from std::exception gets fixed text.
QString Description(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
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
            // If the body throws, offLimits keeps the value it had reached and the entry is judged
            // on that.
            Guarded([&] {
                step_ = 108;
                offLimits = IsOffLimitsFolder(folderList[i].path);
                for (const FolderIdentity& folder : FoldersOnRealPath(folderList[i].path)) {
                    seen_.insert(folder);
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

    void Run(FolderList& folderList, bool recursive) {
        FolderList found;                                              // 100-104
        for (std::size_t i = 0; i < folderList.size() && !stopped_;) { // 106
            const bool removed = Guarded([&] { return SearchEntry(folderList, i, found); });
            if (!removed) {
                ++i;
            }
        }
        // A stop leaves the found folders unappended, so a stopped walk never adds part of a
        // level.
        if (stopped_) {
            return;
        }
        step_ = 150;
        // The deeper levels are appended to `found` before it is appended here. With levels A
        // (first) and B (second), this list receives A then B.
        if (recursive && !found.empty()) {
            Run(found, true);
        }
        for (FolderListEntry& folder : found) { // 152
            if (stopped_) {
                return;
            }
            Guarded([&] {
                step_ = 154;
                // Checked again because the folder may have gone or changed since it was listed.
                if (!IsFolder(folder.path)) {
                    return false;
                }
                step_ = 156;
                if (!Yield()) {
                    return false;
                }
                step_ = 158;
                if (SearchedByAttributes(folder.path)) {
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
            host_.ReportFailure(QString::fromLatin1(kSubFolderScanLocation), step_,
                                Description(std::current_exception()));
            return false;
        }
    }

    bool Yield() {
        host_.Yield();
        // Once stopped, the walk stays stopped even if the host later reports otherwise.
        stopped_ = stopped_ || host_.Stopped();
        return !stopped_;
    }

    // Searches folderList[i]; true when the entry was removed from the list.
    bool SearchEntry(FolderList& folderList, std::size_t i, FolderList& found) {
        // A copy, so `folder` still refers to a live string after the erase below.
        const FolderListEntry entry = folderList[i];
        const QString& folder = entry.path;
        step_ = 108;
        if (!IsFolder(folder)) {
            return false;
        }
        step_ = 110;
        // A path this long stays in the list but is not listed.
        if (folder.size() >= kPathLimit) {
            return false;
        }
        step_ = 114;
        if (!Yield()) {
            return false;
        }
        step_ = 116;
        if (!SearchedByAttributes(folder)) {
            return false;
        }
        step_ = 118;
        const SubFolderListing listing = ListSubFolders(folder);
        // This folder's own identity counts as met, so a link from below back to it is skipped.
        seen_.insert(listing.self);
        for (const SubFolder& sub : listing.folders) {
            step_ = 120;
            if (!Yield()) {
                return false;
            }
            step_ = 124;
            const QString& name = sub.name;
            if (name.size() >= kPathLimit || HasUnsafeCharacters(name) ||
                name.contains(QLatin1Char('?')) || name == QStringLiteral(".") ||
                name == QStringLiteral("..")) {
                continue;
            }
            if (!seen_.insert(sub.identity).second) {
                continue; // reached before by another path, or on the way here
            }
            step_ = 132;
            found.push_back({folder + name + QLatin1Char('/')});
        }
        if (listing.failure == ListingFailure::PermissionDenied ||
            listing.failure == ListingFailure::PathNotFound) {
            // Refused or gone: the folder leaves the list, so its files are not listed either.
            const auto at =
                std::find_if(folderList.begin(), folderList.end(),
                             [&](const FolderListEntry& e) { return e.path == folder; });
            if (at != folderList.end()) {
                // If the erased entry was at or before `i`, the next entry has moved down into
                // `i`, so the caller must not advance. For example, with [A,B,C], i=1 and B
                // refused, B is erased and C is searched next at index 1.
                const bool atOrBefore = static_cast<std::size_t>(at - folderList.begin()) <= i;
                folderList.erase(at);
                return atOrBefore;
            }
        }
        return false;
    }

    ScanHost& host_;
    // The step reported for a failure before any step has been set.
    int step_ = 100;
    bool stopped_ = false;
    std::unordered_set<FolderIdentity, IdentityHash> seen_;
};

} // namespace

void GetSubDirectories2016(FolderList& folderList, bool recursive, ScanHost& host) {
    Walk walk(host);
    // Begin must run first, so that the folders above each entry are already in the set of
    // identities met.
    walk.Begin(folderList);
    walk.Run(folderList, recursive);
}

bool HasUnsafeCharacters(const QString& name) {
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        // Covers the C0 controls, DEL together with the C1 controls, the question mark and the
        // replacement character.
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' || code == 0xFFFD) {
            return true;
        }
    }
    return false;
}

bool IsRootFolder(const QString& path) {
    // Both "/" and "//" count as the root; an empty path does not.
    return !path.isEmpty() &&
           std::all_of(path.begin(), path.end(), [](QChar c) { return c == QLatin1Char('/'); });
}

} // namespace fennaway
