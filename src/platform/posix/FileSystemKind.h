#pragma once

#include "shared/NetworkFileSystem.h"

#include <sys/types.h>

namespace fennaway {

// True for the statfs type of a kernel file system whose folders a scan never enters: their
// entries describe the running system, not files kept there, and reading some has effects.
// An automount point is one of them, since entering it mounts.
bool IsKernelFileSystemType(unsigned long type);

// True when the folder `name` in the directory open as `dirFd` (links followed) lies on such a
// file system. Nothing is entered or mounted to find out.
bool IsOffLimitsFolder(int dirFd, const char* name);

// The same for a whole path (the folder a scan starts from).
bool IsOffLimitsFolder(const char* path);

} // namespace fennaway
