// slowfs: mirrors a folder, read-only and with links followed, and sleeps before answering
// every read request, as a slow disk, card reader or network share would. Multithreaded, so reads
// made in parallel wait in parallel; the kernel keeps no pages across opens, so every open reads
// again.
//
//   slowfs SOURCE MOUNTPOINT DELAY_MS [fuse options, e.g. -f]
//   fusermount3 -u MOUNTPOINT

#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string source;
std::chrono::milliseconds delay{0};

std::string Source(const char* path) {
    return source + path;
}

int GetAttr(const char* path, struct stat* st, struct fuse_file_info*) {
    return ::stat(Source(path).c_str(), st) == 0 ? 0 : -errno; // links followed
}

int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, struct fuse_file_info*,
            enum fuse_readdir_flags) {
    DIR* dir = ::opendir(Source(path).c_str());
    if (dir == nullptr)
        return -errno;
    while (struct dirent* e = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(e->d_type));
        fill(buf, e->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    ::closedir(dir);
    return 0;
}

int Open(const char* path, struct fuse_file_info* fi) {
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(Source(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    fi->keep_cache = 0;
    return 0;
}

int Read(const char*, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    std::this_thread::sleep_for(delay);
    const ssize_t n = ::pread(static_cast<int>(fi->fh), buf, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int Release(const char*, struct fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

void* Init(struct fuse_conn_info*, struct fuse_config* cfg) {
    cfg->kernel_cache = 0;
    cfg->direct_io = 0;
    cfg->attr_timeout = 1;
    cfg->entry_timeout = 1;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: slowfs SOURCE MOUNTPOINT DELAY_MS [fuse options]\n");
        return 2;
    }
    char resolved[PATH_MAX];
    if (::realpath(argv[1], resolved) == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    source = resolved;
    delay = std::chrono::milliseconds(std::atoi(argv[3]));
    std::vector<char*> args{argv[0], argv[2]};
    for (int i = 4; i < argc; ++i)
        args.push_back(argv[i]);
    struct fuse_operations ops {};
    ops.getattr = GetAttr;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.read = Read;
    ops.release = Release;
    ops.init = Init;
    return fuse_main(static_cast<int>(args.size()), args.data(), &ops, nullptr);
}
