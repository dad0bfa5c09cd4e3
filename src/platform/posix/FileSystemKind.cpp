/*
 * Decides whether a folder lies on a file system that a scan should skip. The folder is opened
 * with O_PATH, and its statfs type is compared against a fixed list of kernel file system types. A
 * tmpfs or ramfs type is then checked against the mount table, since devtmpfs reports the same
 * type as tmpfs. The descriptor opened for the test is closed before the answer is returned.
 */
#include "platform/posix/FileSystemKind.h"

#include <linux/magic.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fennaway {

namespace {

// Not every kernel header names these.
constexpr unsigned long kConfigFsMagic = 0x62656570;
constexpr unsigned long kMqueueMagic = 0x19800202;
constexpr unsigned long kFuseCtlMagic = 0x65735543;

// devtmpfs reports tmpfs's type: only the mount table tells it apart.
bool IsDevTmpFs(dev_t device) {
    // The third field of each mountinfo line holds the device as major:minor, and the file system
    // type follows " - ". For example, "22 1 0:5 / /dev rw - devtmpfs udev rw" gives 0:5 and
    // matches when makedev(0, 5) equals the device.
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr) {
        return false;
    }
    bool found = false;
    char line[4096];
    while (!found && std::fgets(line, sizeof line, table) != nullptr) {
        unsigned major = 0, minor = 0;
        const char* separator = std::strstr(line, " - ");
        // The trailing space in "devtmpfs " keeps a longer type name from matching.
        found = separator != nullptr && std::sscanf(line, "%*d %*d %u:%u", &major, &minor) == 2 &&
                std::strncmp(separator + 3, "devtmpfs ", 9) == 0 && makedev(major, minor) == device;
    }
    std::fclose(table);
    return found;
}

// `fd` is an O_PATH descriptor: opening one neither lists the folder nor triggers a mount.
bool IsOffLimitsDescriptor(int fd) {
    // Takes ownership of fd and always closes it. A failed open arrives here as a negative value
    // and counts as not off limits.
    if (fd < 0) {
        return false;
    }
    struct statfs kind {};
    struct stat info {};
    bool offLimits = false;
    if (::fstatfs(fd, &kind) == 0) {
        const auto type = static_cast<unsigned long>(kind.f_type);
        offLimits =
            IsKernelFileSystemType(type) || ((type == TMPFS_MAGIC || type == RAMFS_MAGIC) &&
                                             ::fstat(fd, &info) == 0 && IsDevTmpFs(info.st_dev));
    }
    ::close(fd);
    return offLimits;
}

} // namespace

bool IsKernelFileSystemType(unsigned long type) {
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case kConfigFsMagic:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case kMqueueMagic:
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
    case kFuseCtlMagic:
    case NSFS_MAGIC:
    case AUTOFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

bool IsOffLimitsFolder(int dirFd, const char* name) {
    return IsOffLimitsDescriptor(::openat(dirFd, name, O_PATH | O_CLOEXEC));
}

bool IsOffLimitsFolder(const char* path) {
    return IsOffLimitsDescriptor(::open(path, O_PATH | O_CLOEXEC));
}

} // namespace fennaway
