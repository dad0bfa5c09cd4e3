#include "platform/posix/FileAttributes.h"

#include "shared/PathNames.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fennaway {

namespace {

using namespace attribute;

std::string_view LastName(std::string_view path) {
    const std::string_view trimmed = WithoutTrailingSeparators(path, '/');
    const std::size_t at = trimmed.rfind('/');
    return at == std::string_view::npos ? trimmed : trimmed.substr(at + 1);
}

bool IsTrashName(std::string_view name) {
    if (name == ".Trash") {
        return true;
    }
    constexpr std::string_view prefix = ".Trash-";
    if (name.size() <= prefix.size() || !name.starts_with(prefix)) {
        return false;
    }
    return name.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos;
}

std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// The user's own trash, where the desktop keeps deleted files (freedesktop.org layout). Like the
// trash names, it is known by its own place: a link elsewhere that leads to it is a plain link.
bool IsUserTrash(std::string_view path) {
    std::string dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        dataHome = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        dataHome = std::string(home) + "/.local/share";
    } else {
        return false;
    }
    const std::string_view trimmed = WithoutTrailingSeparators(path, '/');
    const std::size_t cut = trimmed.rfind('/');
    const std::string parent = cut == std::string_view::npos ? "."
                               : cut == 0                    ? "/"
                                                             : std::string(trimmed.substr(0, cut));
    if (LastName(trimmed) != "Trash") {
        return false; // before resolving any path: every folder of a scan comes here
    }
    const std::string home = RealPath(dataHome);
    return !home.empty() && RealPath(parent) == home;
}

} // namespace

int FileAttributes(const std::string& path) {
    if (path.empty()) {
        return -1;
    }
    struct stat own {};
    struct stat target {};
    bool link = false;
    if (path.size() > 1 && path.back() == '/') {
        // The slash makes lstat follow a link, and only a folder passes. The link itself is
        // asked about without it, so a folder reached through a link keeps its reparse bit.
        if (::stat(path.c_str(), &target) != 0) {
            return -1;
        }
        link = ::lstat(std::string(WithoutTrailingSeparators(path, '/')).c_str(), &own) == 0 &&
               S_ISLNK(own.st_mode);
    } else {
        if (::lstat(path.c_str(), &own) != 0) {
            return -1;
        }
        target = own;
        link = S_ISLNK(own.st_mode);
        if (link && ::stat(path.c_str(), &target) != 0) {
            target = own; // a dangling link describes itself
        }
    }

    int word = 0;
    if (link) {
        word |= kReparsePoint;
    }
    if (S_ISDIR(target.st_mode)) {
        word |= kDirectory;
    } else if (S_ISREG(target.st_mode)) {
        word |= kArchive;
    } else {
        word |= kSystem;
    }
    if (IsHiddenName(LastName(path))) {
        word |= kHidden;
    }
    if (::access(path.c_str(), W_OK) != 0) {
        word |= kReadOnly;
    }
    // Trash folders play the recycle bin's part: hidden and system.
    if ((word & kDirectory) != 0 && IsTrashPath(path)) {
        word |= kHidden | kSystem;
    }
    return word;
}

bool IsExistingFile(const std::string& path) {
    // An open for attribute access (O_PATH) answers exactly as stat does: the same lookup, the
    // same search permissions, links followed, nothing read. A scan asks twice per candidate
    // file, so the one call is used instead of open, fstat and close.
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsExistingFileAt(int folder, const char* name) {
    struct stat info {};
    return *name != '\0' && ::fstatat(folder, name, &info, 0) == 0 && !S_ISDIR(info.st_mode);
}

bool IsHiddenName(std::string_view name) {
    return name.size() > 1 && name[0] == '.' && name != "..";
}

bool IsTrashPath(const std::string& path) {
    return IsTrashName(LastName(path)) || IsUserTrash(path);
}

bool IsFolder(const std::string& path) {
    // The directory bit of the attribute word, which follows links: one stat, no more.
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

} // namespace fennaway
