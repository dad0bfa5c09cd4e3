/*
 * Lists a folder's subfolders for a scan and identifies folders by device and inode.
 * ListSubFolders reads the directory once, hands non-folder names to a callback, and either
 * returns candidate names unexamined or stats each one through the open directory.
 * ExamineSubFolder applies the same stat and file-system test to a single path later. A subfolder
 * on another device is dropped only when IsOffLimitsFolder rejects it. A test hook set through
 * SetSubFolderListingHook can make a listing fail before the disk is touched.
 */
#include "platform/posix/SubFolders.h"

#include "platform/posix/FileSystemKind.h"

#include "shared/Wildcard.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fennaway {

namespace {

// Kept in a function-local static, so the hook exists from first use. An empty function makes the
// test in ListSubFolders false, and listings then run normally.
std::function<ListingFailure(const std::string&)>& Hook() {
    static std::function<ListingFailure(const std::string&)> hook;
    return hook;
}

ListingFailure FailureOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return ListingFailure::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return ListingFailure::PathNotFound;
    default:
        return ListingFailure::Other;
    }
}

FolderIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace

SubFolderListing ListSubFolders(const std::string& folder,
                                const std::function<void(std::string_view name)>& fileName,
                                bool examine) {
    SubFolderListing listing;
    if (const auto& hook = Hook()) {
        listing.failure = hook(folder);
        if (listing.failure != ListingFailure::None) {
            // Sets the error number that a real failure of that kind would carry, so callers see
            // the same pair either way.
            listing.error = listing.failure == ListingFailure::PermissionDenied ? EACCES
                            : listing.failure == ListingFailure::PathNotFound   ? ENOENT
                                                                                : EIO;
            return listing;
        }
    }
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (dir == nullptr) {
        // An empty path is reported as not found without calling opendir.
        listing.error = folder.empty() ? ENOENT : errno;
        listing.failure = FailureOf(listing.error);
        return listing;
    }
    const int fd = ::dirfd(dir);
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        listing.self = IdentityOf(info);
    }
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno, cleared before each
        // call, tells them apart. Folders found before a failure stay in the listing.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) {
                listing.failure = ListingFailure::Other;
                listing.error = errno;
            }
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        // Links and entries of unknown type also go to fileName, so a link to a folder can appear
        // both there and in folders.
        if (fileName && entry->d_type != DT_DIR) {
            fileName(name);
        }
        // Only names that may be folders are examined; links are followed, automount points
        // are not mounted.
        if (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
            continue;
        }
        if (!examine) {
            listing.folders.push_back({std::string(name), {}});
            continue;
        }
        if (::fstatat(fd, entry->d_name, &info, AT_NO_AUTOMOUNT) != 0 || !S_ISDIR(info.st_mode)) {
            continue;
        }
        // Another file system begins here: a kernel one is passed by.
        if (static_cast<std::uint64_t>(info.st_dev) != listing.self.device &&
            IsOffLimitsFolder(fd, entry->d_name)) {
            continue;
        }
        listing.folders.push_back({std::string(name), IdentityOf(info)});
    }
    ::closedir(dir);
    // The directory's own order changes with its history; this one is the same on every run.
    std::sort(listing.folders.begin(), listing.folders.end(),
              [](const SubFolder& a, const SubFolder& b) { return NameOrderLess(a.name, b.name); });
    return listing;
}

bool ExamineSubFolder(const std::string& path, std::uint64_t parentDevice,
                      FolderIdentity& identity) {
    struct stat info {};
    if (::fstatat(AT_FDCWD, path.c_str(), &info, AT_NO_AUTOMOUNT) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (static_cast<std::uint64_t>(info.st_dev) != parentDevice && IsOffLimitsFolder(path.c_str()))
        return false;
    identity = IdentityOf(info);
    return true;
}

std::vector<FolderIdentity> FoldersOnRealPath(const std::string& folder) {
    std::vector<FolderIdentity> folders;
    char* resolved = folder.empty() ? nullptr : ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) {
        return folders;
    }
    const std::string real(resolved);
    std::free(resolved);
    std::vector<std::string> prefixes{"/"};
    for (std::size_t at = 1; real.size() > 1 && at != std::string::npos;) {
        // For "/a/b", the first find from 2 gives 2 and adds "/a". The next find returns npos, and
        // substr adds "/a/b", which ends the loop. A real path of "/" skips the loop and gives
        // only the root.
        at = real.find('/', at + 1);
        prefixes.push_back(real.substr(0, at));
    }
    struct stat info {};
    for (const std::string& prefix : prefixes) {
        // A prefix that cannot be stat-ed is left out, so the list can be shorter than the path.
        if (::stat(prefix.c_str(), &info) == 0) {
            folders.push_back(IdentityOf(info));
        }
    }
    return folders;
}

void SetSubFolderListingHook(std::function<ListingFailure(const std::string& folder)> hook) {
    Hook() = std::move(hook);
}

} // namespace fennaway
