#pragma once

#include <string>

namespace fennaway {

// Paths are the bytes the system takes (UTF-8 text here).

// The classic attribute word of a path: 1 read-only, 2 hidden, 4 system, 16 directory,
// 32 archive, 1024 reparse point. -1 when the path cannot be examined.
int FileAttributes(const std::string& path);

// True when the path opens for attribute access as an existing file (not a folder).
bool IsExistingFile(const std::string& path);

// True when a file or folder of this name has the hidden bit (2): the name begins with ".".
bool IsHiddenName(const std::string& name);

// True when the attribute word has the directory bit.
bool IsFolder(const std::string& path);

// True when the path's last-modified time can be read.
bool FileExists(const std::string& path);

} // namespace fennaway
