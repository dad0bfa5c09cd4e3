#pragma once

#include "platform/posix/SubFolders.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace fennaway {

// What a scan leaves out, each rule by name, in one place. The scan asks these rules; it
// never looks at the file attribute word.
//
// Two more rules are kept where they are asked for every entry: file names that are not valid
// UTF-8 (paths are held as text; ScannedFiles, as each file is taken) and folders on the
// kernel's own file systems or automount points (IsOffLimitsFolder, which ListSubFolders asks
// for every sub-folder and the walk for each folder it starts from).

// What the scan left out that a user may have expected in its list, and why. The window says
// nothing of these (its rules are its own); fennaway-extract -r names each on standard error.
// The other rules (editor locks, writable hidden files, trash folders, kernel file systems,
// automount points, folders reached again) are left out without a word.
enum class LeftOutReason {
    FileNameNotUtf8,   // a file that would be listed but for its name
    UnsafeFolderName,  // a sub-folder, and everything below it (HasUnsafeCharacters)
    AtPathLimit,       // the sub-folders of a folder whose path reaches kPathLimit
    FolderNotReadable, // a folder, and everything below it: its listing was refused or failed
};

struct LeftOutItem {
    LeftOutReason reason;
    std::string path; // a folder's ends with its separator
    int error = 0;    // FolderNotReadable: the system's error number
};

// Folders and names this long or longer are not searched, counted in UTF-16 units as the
// platform counts characters.
inline constexpr std::size_t kPathLimit = 260;

// Files

// An editor's lock file ("~$report.doc"): its name begins with "~".
bool IsEditorLockName(std::string_view name);

// A hidden file (its name begins with ".") that is a regular file the user may write, not a
// link. One that may not be written, or a link to one, is listed.
bool IsWritableHiddenFile(const std::string& path, std::string_view name);

// IsWritableHiddenFile for `name` in the folder open as `folder` (a descriptor).
bool IsWritableHiddenFileAt(int folder, const char* name);

// Folders

// True when the path is the root folder (separators only); it is always searched.
bool IsRootFolder(std::string_view path);

// A path or name too long to search (kPathLimit).
bool IsTooLongToSearch(std::string_view pathOrName);

// True for a name that holds a control code, a code from 127 to 159, "?" or U+FFFD, or that is
// not valid UTF-8; such folders are not searched.
bool HasUnsafeCharacters(std::string_view name);

// A sub-folder name the scan passes by: too long, unsafe, "." or "..".
bool IsSkippedFolderName(std::string_view name);

// A trash folder (known by its name or place, reached through a link or not) that the user
// may write; one that may not be written is searched. `folder` ends with its separator.
bool IsWritableTrashFolder(const std::string& folder);

// Links: each real folder is searched once, however many paths (links, bind mounts) lead to it.
class SearchedFolders {
public:
    // True the first time a folder is met.
    bool Insert(const FolderIdentity& folder) { return seen_.insert(folder).second; }

private:
    struct Hash {
        std::size_t operator()(const FolderIdentity& id) const {
            return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
        }
    };
    std::unordered_set<FolderIdentity, Hash> seen_;
};

} // namespace fennaway
