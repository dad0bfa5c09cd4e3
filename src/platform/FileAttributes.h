#pragma once

#include <QString>

namespace fennaway {

// The classic attribute word of a path: 1 read-only, 2 hidden, 4 system, 16 directory,
// 32 archive, 1024 reparse point. -1 when the path cannot be examined.
int FileAttributes(const QString& path);

// True when the path opens for attribute access as an existing file (not a folder).
bool IsExistingFile(const QString& path);

// True when a file or folder of this name has the hidden bit (2): the name begins with ".".
bool IsHiddenName(const QString& name);

// True when the attribute word has the directory bit.
bool IsFolder(const QString& path);

// True when the path's last-modified time can be read.
bool FileExists(const QString& path);

} // namespace fennaway
