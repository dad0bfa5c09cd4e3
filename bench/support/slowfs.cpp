// slowfs: a model of a network share. It mirrors a folder, read-only and with links followed,
// and answers every request (lookup, getattr, access, open, read, flush, release, opendir,
// readdir, releasedir, statfs) after DELAY_MS, up to 256 at once, as a NAS that answers dozens of
// requests in parallel would. The kernel caches nothing: attribute and entry timeouts are 0, no
// negative entries, and no page is kept across opens, so every path walk and read is a round trip.
//
//   slowfs SOURCE MOUNTPOINT DELAY_MS [--hold NAME] [--counts FILE] [fuse options, e.g. -f]
//   fusermount3 -u MOUNTPOINT
//
// --counts FILE  on SIGUSR1, writes the requests since the last SIGUSR1 (one line per kind,
//                "lookup 123") to FILE.tmp, renames it to FILE, and counts afresh.
// --hold NAME    every request on a path whose last component is NAME blocks, as on a hung
//                hard-mounted NFS server, until SIGUSR2 (which ends holding) or the model ends
//                (SIGTERM, or an unmount, lazy if busy: fusermount3 -uz), which fails them.
//
// libfuse mounts and daemonizes; the requests are answered here, straight on the kernel's
// protocol, because libfuse 3.14 never asks for parallel lookups in a folder (a lookup of a new
// name would wait for every other in the folder, and a held one would block them all) and its
// loop decides itself how many workers it keeps. Here 256 workers each wait for a request, and
// each request is counted by its own kind (the high-level API answers a lookup with getattr).

#define FUSE_USE_VERSION 312
#include <fuse3/fuse_lowlevel.h>
#include <linux/fuse.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kWorkers = 256;
constexpr std::size_t kRequestBuffer = 64 * 1024; // names and small arguments only: read-only

enum Kind {
    Lookup,
    GetAttr,
    Access,
    Open,
    Read,
    Flush,
    Release,
    OpenDir,
    ReadDir,
    ReleaseDir,
    StatFs,
    Other,
    Forget,
    KindCount
};
constexpr std::array<const char*, KindCount> kindNames{
    "lookup",  "getattr", "access",     "open",   "read",  "flush", "release",
    "opendir", "readdir", "releasedir", "statfs", "other", "forget"};

std::array<std::atomic<unsigned long long>, KindCount> counts{};

std::string source;
std::chrono::milliseconds delay{0};
std::string countsFile;
std::string holdName;
fuse_session* session = nullptr;
int deviceFd = -1;

std::mutex holdMutex;
std::condition_variable holdReleased;
bool holding = false;

// Inode numbers are handed out per path and never reused, so the kernel may forget them at will;
// a benchmark tree is small enough to keep every path.
std::mutex inodeMutex;
std::vector<std::string> inodePaths{"", ""}; // 0 unused, 1 the root
std::unordered_map<std::string, std::uint64_t> inodeOfPath{{"", FUSE_ROOT_ID}};

std::string PathOf(std::uint64_t ino) {
    const std::lock_guard lock(inodeMutex);
    return ino < inodePaths.size() ? inodePaths[ino] : std::string();
}

std::uint64_t InodeFor(const std::string& path) {
    const std::lock_guard lock(inodeMutex);
    const auto [it, added] = inodeOfPath.try_emplace(path, inodePaths.size());
    if (added)
        inodePaths.push_back(path);
    return it->second;
}

std::string_view LastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Every request costs one round trip; a held one waits until holding ends.
void RoundTrip(Kind kind, std::string_view path = {}) {
    counts[kind].fetch_add(1, std::memory_order_relaxed);
    if (!holdName.empty() && LastComponent(path) == holdName) {
        std::unique_lock lock(holdMutex);
        holdReleased.wait(lock, [] { return !holding; });
    }
    std::this_thread::sleep_for(delay);
}

std::string Source(const std::string& path) {
    return source + path;
}

void Reply(std::uint64_t unique, int error, const void* data = nullptr, std::size_t size = 0) {
    fuse_out_header out{};
    out.unique = unique;
    out.error = -error;
    iovec iov[2] = {{&out, sizeof out}, {const_cast<void*>(data), size}};
    out.len = static_cast<std::uint32_t>(sizeof out + size);
    // A write fails only for a request the kernel gave up on (interrupted, or the mount gone).
    (void)::writev(deviceFd, iov, size > 0 ? 2 : 1);
}

template <typename T> void ReplyWith(std::uint64_t unique, const T& value) {
    Reply(unique, 0, &value, sizeof value);
}

template <typename T> T Argument(const char* request) {
    T value{};
    std::memcpy(&value, request + sizeof(fuse_in_header), sizeof value);
    return value;
}

void FillAttr(fuse_attr& a, const struct stat& st, std::uint64_t ino) {
    a.ino = ino;
    a.size = static_cast<std::uint64_t>(st.st_size);
    a.blocks = static_cast<std::uint64_t>(st.st_blocks);
    a.atime = static_cast<std::uint64_t>(st.st_atim.tv_sec);
    a.mtime = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
    a.ctime = static_cast<std::uint64_t>(st.st_ctim.tv_sec);
    a.atimensec = static_cast<std::uint32_t>(st.st_atim.tv_nsec);
    a.mtimensec = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
    a.ctimensec = static_cast<std::uint32_t>(st.st_ctim.tv_nsec);
    a.mode = st.st_mode;
    a.nlink = static_cast<std::uint32_t>(st.st_nlink);
    a.uid = st.st_uid;
    a.gid = st.st_gid;
    a.rdev = static_cast<std::uint32_t>(st.st_rdev);
    a.blksize = static_cast<std::uint32_t>(st.st_blksize);
}

void DoInit(std::uint64_t unique, const fuse_init_in& in) {
    fuse_init_out out{};
    out.major = FUSE_KERNEL_VERSION;
    out.minor = std::min<std::uint32_t>(in.minor, FUSE_KERNEL_MINOR_VERSION);
    out.max_readahead = in.max_readahead;
    // Lookups and listings in one folder run in parallel, as on a share.
    out.flags = (FUSE_ASYNC_READ | FUSE_PARALLEL_DIROPS | FUSE_BIG_WRITES) & in.flags;
    // Reads through the page cache are background requests, 12 at once by default.
    out.max_background = kWorkers;
    out.congestion_threshold = kWorkers * 3 / 4;
    out.max_write = 4096;
    out.time_gran = 1;
    ReplyWith(unique, out);
}

void DoLookup(std::uint64_t unique, std::uint64_t parent, const char* name) {
    const std::string path = PathOf(parent) + "/" + name;
    RoundTrip(Lookup, path);
    struct stat st {};
    if (::stat(Source(path).c_str(), &st) != 0) { // links followed
        Reply(unique, errno);
        return;
    }
    fuse_entry_out out{}; // timeouts 0: nothing cached, not even a missing name
    out.nodeid = InodeFor(path);
    FillAttr(out.attr, st, out.nodeid);
    ReplyWith(unique, out);
}

void DoGetAttr(std::uint64_t unique, std::uint64_t ino) {
    const std::string path = PathOf(ino);
    RoundTrip(GetAttr, path);
    struct stat st {};
    if (::stat(Source(path).c_str(), &st) != 0) {
        Reply(unique, errno);
        return;
    }
    fuse_attr_out out{};
    FillAttr(out.attr, st, ino);
    ReplyWith(unique, out);
}

void DoOpen(std::uint64_t unique, std::uint64_t ino, const fuse_open_in& in) {
    const std::string path = PathOf(ino);
    RoundTrip(Open, path);
    if ((in.flags & O_ACCMODE) != O_RDONLY) {
        Reply(unique, EROFS);
        return;
    }
    const int fd = ::open(Source(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Reply(unique, errno);
        return;
    }
    fuse_open_out out{}; // no FOPEN_KEEP_CACHE: every open reads again
    out.fh = static_cast<std::uint64_t>(fd);
    ReplyWith(unique, out);
}

void DoRead(std::uint64_t unique, std::uint64_t ino, const fuse_read_in& in) {
    RoundTrip(Read, PathOf(ino));
    std::vector<char> buf(in.size);
    const ssize_t n =
        ::pread(static_cast<int>(in.fh), buf.data(), in.size, static_cast<off_t>(in.offset));
    if (n < 0)
        Reply(unique, errno);
    else
        Reply(unique, 0, buf.data(), static_cast<std::size_t>(n));
}

// A folder's names are read at opendir; readdir hands them out by index, so an offset is stable.
struct Listing {
    struct Name {
        std::string name;
        std::uint64_t ino;
        unsigned char type;
    };
    std::vector<Name> names;
};

void DoOpenDir(std::uint64_t unique, std::uint64_t ino) {
    const std::string path = PathOf(ino);
    RoundTrip(OpenDir, path);
    DIR* dir = ::opendir(Source(path).c_str());
    if (dir == nullptr) {
        Reply(unique, errno);
        return;
    }
    auto* listing = new Listing;
    while (const dirent* e = ::readdir(dir)) {
        unsigned char type = e->d_type;
        struct stat st {};
        // Links are followed everywhere else, so a listing shows what they point to.
        if (type == DT_LNK && ::stat((Source(path) + "/" + e->d_name).c_str(), &st) == 0)
            type = static_cast<unsigned char>(IFTODT(st.st_mode));
        listing->names.push_back({e->d_name, e->d_ino, type});
    }
    ::closedir(dir);
    fuse_open_out out{};
    out.fh = reinterpret_cast<std::uint64_t>(listing);
    ReplyWith(unique, out);
}

void DoReadDir(std::uint64_t unique, std::uint64_t ino, const fuse_read_in& in) {
    RoundTrip(ReadDir, PathOf(ino));
    const auto* listing = reinterpret_cast<const Listing*>(in.fh);
    std::vector<char> buf(in.size);
    std::size_t used = 0;
    for (auto i = static_cast<std::size_t>(in.offset); i < listing->names.size(); ++i) {
        const auto& [name, sourceIno, type] = listing->names[i];
        const std::size_t need = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + name.size());
        if (need > buf.size() - used)
            break;
        fuse_dirent d{};
        d.ino = sourceIno; // only shown by readdir: lookups hand out the real numbers
        d.off = i + 1;
        d.namelen = static_cast<std::uint32_t>(name.size());
        d.type = type;
        std::memcpy(buf.data() + used, &d, FUSE_NAME_OFFSET);
        std::memcpy(buf.data() + used + FUSE_NAME_OFFSET, name.data(), name.size());
        used += need;
    }
    Reply(unique, 0, buf.data(), used);
}

void DoStatFs(std::uint64_t unique) {
    RoundTrip(StatFs);
    struct statvfs st {};
    if (::statvfs(source.c_str(), &st) != 0) {
        Reply(unique, errno);
        return;
    }
    fuse_statfs_out out{};
    out.st.blocks = st.f_blocks;
    out.st.bfree = st.f_bfree;
    out.st.bavail = st.f_bavail;
    out.st.files = st.f_files;
    out.st.ffree = st.f_ffree;
    out.st.bsize = static_cast<std::uint32_t>(st.f_bsize);
    out.st.namelen = static_cast<std::uint32_t>(st.f_namemax);
    out.st.frsize = static_cast<std::uint32_t>(st.f_frsize);
    ReplyWith(unique, out);
}

void Answer(const char* request) {
    fuse_in_header h{};
    std::memcpy(&h, request, sizeof h);
    const char* arg = request + sizeof h;
    switch (h.opcode) {
    case FUSE_INIT:
        return DoInit(h.unique, Argument<fuse_init_in>(request));
    case FUSE_LOOKUP:
        return DoLookup(h.unique, h.nodeid, arg);
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
        counts[Forget].fetch_add(1, std::memory_order_relaxed); // nothing waits: no round trip
        return;
    case FUSE_INTERRUPT:
        return; // the request it names is answered when its wait ends
    case FUSE_GETATTR:
        return DoGetAttr(h.unique, h.nodeid);
    case FUSE_ACCESS:
        RoundTrip(Access, PathOf(h.nodeid));
        return Reply(h.unique, (Argument<fuse_access_in>(request).mask & W_OK) != 0 ? EROFS : 0);
    case FUSE_OPEN:
        return DoOpen(h.unique, h.nodeid, Argument<fuse_open_in>(request));
    case FUSE_READ:
        return DoRead(h.unique, h.nodeid, Argument<fuse_read_in>(request));
    case FUSE_FLUSH:
        RoundTrip(Flush);
        return Reply(h.unique, 0);
    case FUSE_RELEASE:
        RoundTrip(Release);
        ::close(static_cast<int>(Argument<fuse_release_in>(request).fh));
        return Reply(h.unique, 0);
    case FUSE_OPENDIR:
        return DoOpenDir(h.unique, h.nodeid);
    case FUSE_READDIR:
        return DoReadDir(h.unique, h.nodeid, Argument<fuse_read_in>(request));
    case FUSE_RELEASEDIR:
        RoundTrip(ReleaseDir);
        delete reinterpret_cast<Listing*>(Argument<fuse_release_in>(request).fh);
        return Reply(h.unique, 0);
    case FUSE_STATFS:
        return DoStatFs(h.unique);
    default: // writes, links, extended attributes: not served by a read-only mirror
        RoundTrip(Other);
        return Reply(h.unique, ENOSYS);
    }
}

[[noreturn]] void Quit() {
    fuse_session_unmount(session); // lazily, so a request still held cannot keep the mount
    std::_Exit(0);
}

void Serve() {
    std::vector<std::uint64_t> storage(kRequestBuffer / sizeof(std::uint64_t)); // 8-byte aligned
    char* request = reinterpret_cast<char*>(storage.data());
    for (;;) {
        const ssize_t n = ::read(deviceFd, request, kRequestBuffer);
        if (n < 0 && errno == ENODEV) // unmounted
            std::_Exit(0);
        if (n < static_cast<ssize_t>(sizeof(fuse_in_header)))
            continue; // interrupted before it was read, or a signal
        Answer(request);
    }
}

void WriteCounts() {
    if (countsFile.empty())
        return;
    const std::string tmp = countsFile + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (f == nullptr)
        return;
    for (int k = 0; k < KindCount; ++k)
        std::fprintf(f, "%s %llu\n", kindNames[k], counts[k].exchange(0));
    std::fclose(f);
    std::rename(tmp.c_str(), countsFile.c_str());
}

// Signals are blocked in every thread and taken here, where locks may be used.
[[noreturn]] void WaitForSignals(sigset_t signals) {
    for (;;) {
        int sig = 0;
        if (sigwait(&signals, &sig) != 0)
            continue;
        if (sig == SIGUSR1) {
            WriteCounts();
        } else if (sig == SIGUSR2) {
            const std::lock_guard lock(holdMutex);
            holding = false;
            holdReleased.notify_all();
        } else {
            Quit();
        }
    }
}

bool Mounted(const std::string& mountPoint) {
    FILE* f = std::fopen("/proc/self/mounts", "r");
    if (f == nullptr)
        return true;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f) != nullptr) {
        const std::string_view l = line;
        const std::size_t from = l.find(' ') + 1;
        found = l.substr(from, l.find(' ', from) - from) == mountPoint;
    }
    std::fclose(f);
    return found;
}

// A lazy unmount (fusermount3 -uz) leaves the kernel waiting for the held requests; ending the
// model then fails them, as a share that was given up on.
[[noreturn]] void EndWhenUnmounted(std::string mountPoint) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!Mounted(mountPoint))
            std::_Exit(0);
    }
}

std::string Absolute(const char* path) {
    if (path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + path : path;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: slowfs SOURCE MOUNTPOINT DELAY_MS [--hold NAME] "
                             "[--counts FILE] [fuse options]\n");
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
    for (int i = 4; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--hold" && i + 1 < argc) {
            holdName = argv[++i];
            holding = true;
        } else if (a == "--counts" && i + 1 < argc) {
            countsFile = Absolute(argv[++i]); // the daemon leaves the folder it started in
        } else {
            args.push_back(argv[i]);
        }
    }

    fuse_args fargs = FUSE_ARGS_INIT(static_cast<int>(args.size()), args.data());
    fuse_cmdline_opts opts{};
    if (fuse_parse_cmdline(&fargs, &opts) != 0 || opts.mountpoint == nullptr) {
        std::fprintf(stderr, "slowfs: bad fuse options or no mount point\n");
        return 2;
    }
    char mountPoint[PATH_MAX];
    if (::realpath(opts.mountpoint, mountPoint) == nullptr) {
        std::perror(opts.mountpoint);
        return 2;
    }
    const fuse_lowlevel_ops ops{};
    session = fuse_session_new(&fargs, &ops, sizeof ops, nullptr);
    if (session == nullptr || fuse_session_mount(session, opts.mountpoint) != 0)
        return 1;
    deviceFd = fuse_session_fd(session);
    fuse_daemonize(opts.foreground);

    sigset_t signals;
    sigemptyset(&signals);
    for (const int sig : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, sig);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    for (int i = 1; i < kWorkers; ++i)
        std::thread(Serve).detach();
    std::thread(WaitForSignals, signals).detach();
    if (!holdName.empty())
        std::thread(EndWhenUnmounted, std::string(mountPoint)).detach();
    Serve();
}
