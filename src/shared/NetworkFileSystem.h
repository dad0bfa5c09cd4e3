#pragma once

namespace fennaway {

// True for the statfs type of a file system whose files other machines can change (NFS, SMB,
// Ceph and the like, and FUSE, which sshfs uses): such changes raise no inotify events here,
// and every lookup may be a round trip to a server.
bool IsNetworkFileSystemType(unsigned long type);

} // namespace fennaway
