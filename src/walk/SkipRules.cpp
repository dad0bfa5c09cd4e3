/*
 * The scan's skip rules as pure name tests and system-call checks: a file or folder name test runs
 * first, and the checks that stat or access a path run only when that test passes. A false answer
 * at any step means the item is searched.
 */
#include "walk/SkipRules.h"

#include "platform/posix/FileAttributes.h"
#include "shared/Utf8.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fennaway {

bool IsEditorLockName(std::string_view name) {
    return name.starts_with('~');
}

bool IsWritableHiddenFile(const std::string& path, std::string_view name) {
    // Only a hidden name can be one; others need no look at the file.
    struct stat own {};
    // lstat does not follow a link, so a link reports as not regular and is listed; access runs
    // only once the entry is known to be a regular file.
    return IsHiddenName(name) && ::lstat(path.c_str(), &own) == 0 && S_ISREG(own.st_mode) &&
           ::access(path.c_str(), W_OK) == 0;
}

bool IsWritableHiddenFileAt(int folder, const char* name) {
    struct stat own {};
    return IsHiddenName(name) && ::fstatat(folder, name, &own, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(own.st_mode) && ::faccessat(folder, name, W_OK, 0) == 0;
}

bool IsRootFolder(std::string_view path) {
    // "//" counts as the root too; an empty path does not.
    return !path.empty() && std::all_of(path.begin(), path.end(), [](char c) { return c == '/'; });
}

bool IsTooLongToSearch(std::string_view pathOrName) {
    // A character outside the Basic Multilingual Plane counts two units, so 130 such characters
    // already reach 260.
    return Utf16Length(pathOrName) >= kPathLimit;
}

bool HasUnsafeCharacters(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8Character(name.substr(i), code);
        if (length == 0) {
            return true; // not UTF-8: it would decode to U+FFFD
        }
        // 127 to 159 covers DEL and the C1 control codes.
        if (code < 32 || (code >= 127 && code <= 159) || code == U'?' || code == 0xFFFD) {
            return true;
        }
        i += length;
    }
    return false;
}

bool IsSkippedFolderName(std::string_view name) {
    return IsTooLongToSearch(name) || HasUnsafeCharacters(name) || name == "." || name == "..";
}

bool IsWritableTrashFolder(const std::string& folder) {
    // The name comes first: every folder of a scan is asked.
    struct stat target {};
    // stat follows links, so a link to a writable trash folder is skipped too.
    return !IsRootFolder(folder) && IsTrashPath(folder) && ::stat(folder.c_str(), &target) == 0 &&
           S_ISDIR(target.st_mode) && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace fennaway
