#pragma once

#include <string>
#include <string_view>

namespace fennaway {

// Paths are the bytes the system takes (UTF-8 text here).

// The bits of the classic attribute word.
namespace attribute {
inline constexpr int kReadOnly = 1;        // the user may not write it
inline constexpr int kHidden = 2;          // the name begins with "."
inline constexpr int kSystem = 4;          // neither file nor folder, or a trash folder
inline constexpr int kDirectory = 16;      // a folder, after following a link
inline constexpr int kArchive = 32;        // a regular file, after following a link
inline constexpr int kReparsePoint = 1024; // a symbolic link
} // namespace attribute

// The attribute word of a path, -1 when the path cannot be examined. A path that ends in "/"
// names a folder, and a link to one still has the reparse point bit.
int FileAttributes(const std::string& path);

// True when the path opens for attribute access as an existing file (not a folder).
bool IsExistingFile(const std::string& path);

// IsExistingFile for `name` in the folder open as `folder` (a descriptor, O_PATH will do): one
// request where a share looks up every folder of a path again.
bool IsExistingFileAt(int folder, const char* name);

// True when a file or folder of this name has the hidden bit (2): the name begins with ".".
bool IsHiddenName(std::string_view name);

// True when `path` is a trash folder's by its name (".Trash", ".Trash-1000") or its place (the
// user's own trash, where the desktop keeps deleted files); whether it is a folder is not asked.
bool IsTrashPath(const std::string& path);

// True when the attribute word has the directory bit.
bool IsFolder(const std::string& path);

// True when the path's last-modified time can be read.
bool FileExists(const std::string& path);

} // namespace fennaway
