#include "walk/SubFolderScan.h"

#include "exif/TextDecoding.h"
#include "platform/posix/FileAttributes.h"
#include "platform/posix/FileSystemKind.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <span>
#include <unordered_set>

namespace fennaway {

namespace {

// Attribute words compared as whole values: a writable hidden system folder (a trash), and a
// writable link to a folder named like one.
constexpr int kHiddenSystemFolder = attribute::kHidden | attribute::kSystem | attribute::kDirectory;
constexpr int kHiddenSystemFolderLink = kHiddenSystemFolder | attribute::kReparsePoint;

bool SearchedByAttributes(const std::string& folder) {
    if (IsRootFolder(folder)) {
        return true;
    }
    const int attributes = FileAttributes(folder);
    return attributes != kHiddenSystemFolder && attributes != kHiddenSystemFolderLink;
}

struct IdentityHash {
    std::size_t operator()(const FolderIdentity& id) const {
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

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
        if (recursive && !found.empty()) {
            Run(found, true);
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
        if (TextLength(folder) >= kPathLimit) {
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
        seen_.insert(listing.self);
        for (const SubFolder& sub : listing.folders) {
            step_ = 120;
            if (!Yield()) {
                return false;
            }
            step_ = 124;
            const std::string& name = sub.name;
            if (TextLength(name) >= kPathLimit || HasUnsafeCharacters(name) ||
                name.find('?') != std::string::npos || name == "." || name == "..") {
                continue;
            }
            if (!seen_.insert(sub.identity).second) {
                continue; // reached before by another path, or on the way here
            }
            step_ = 132;
            found.push_back({folder + name + '/'});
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
    std::unordered_set<FolderIdentity, IdentityHash> seen_;
};

} // namespace

void GetSubDirectories2016(FolderList& folderList, bool recursive, ScanHost& host) {
    Walk walk(host);
    walk.Begin(folderList);
    walk.Run(folderList, recursive);
}

bool HasUnsafeCharacters(std::string_view name) {
    if (!exif::IsValidUtf8(name)) {
        return true; // it would decode to U+FFFD
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    for (std::size_t i = 0; i < name.size();) {
        const std::uint8_t lead = bytes[i];
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t n = 1; n < length; ++n) {
            code = (code << 6) | (bytes[i + n] & 0x3F);
        }
        if (code < 32 || (code >= 127 && code <= 159) || code == U'?' || code == 0xFFFD) {
            return true;
        }
        i += length;
    }
    return false;
}

bool IsRootFolder(std::string_view path) {
    return !path.empty() && std::all_of(path.begin(), path.end(), [](char c) { return c == '/'; });
}

std::size_t TextLength(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        units += (byte & 0xC0) != 0x80 ? 1 : 0; // one per character
        units += byte >= 0xF0 ? 1 : 0;          // and a surrogate pair beyond U+FFFF
    }
    return units;
}

} // namespace fennaway
