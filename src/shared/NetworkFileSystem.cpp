/*
 * Tells network and FUSE file systems apart from local ones by their statfs type, using the magic
 * numbers of the Linux kernel headers where those can be included.
 */
#include "shared/NetworkFileSystem.h"

#if __has_include(<linux/magic.h>)
#include <linux/magic.h>
#define FENNAWAY_FILE_SYSTEM_MAGIC 1
#endif

namespace fennaway {

#ifdef FENNAWAY_FILE_SYSTEM_MAGIC
namespace {
constexpr unsigned long kGfs2Magic = 0x01161970; // not every kernel header names it
}

bool IsNetworkFileSystemType(unsigned long type) {
    switch (type) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case CEPH_SUPER_MAGIC:
    case V9FS_MAGIC:
    case FUSE_SUPER_MAGIC:
    case NCP_SUPER_MAGIC:
    case kGfs2Magic:
    case OCFS2_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}
#else
// Without those headers no type is recognized, so every file system counts as local.
bool IsNetworkFileSystemType(unsigned long) {
    return false;
}
#endif

} // namespace fennaway
