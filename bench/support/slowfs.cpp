// slowfs: a model of a network share. It mirrors a folder, read-only and with links followed,
// and answers every request (lookup, getattr, open, read, flush, release, opendir, readdir,
// releasedir, access, statfs) after DELAY_MS, up to 256 at once, as a NAS that answers dozens of
// requests in parallel would. The kernel caches nothing: attribute and entry timeouts are 0, no
// negative entries, and no page is kept across opens, so every path walk and read is a round trip.
//
// Written on the low-level API so that a lookup is counted as a lookup: the high-level API
// answers it with getattr, which would blur the counts by kind.
//
//   slowfs SOURCE MOUNTPOINT DELAY_MS [--hold NAME] [--counts FILE] [fuse options, e.g. -f]
//   fusermount3 -u MOUNTPOINT
//
// --counts FILE  on SIGUSR1, writes the requests since the last SIGUSR1 (one line per kind,
//                "lookup 123") to FILE.tmp, renames it to FILE, and counts afresh.
// --hold NAME    every request on a path whose last component is NAME blocks, as on a hung
//                hard-mounted NFS server, until SIGUSR2 (which ends holding) or unmount.

#define FUSE_USE_VERSION 312
#include <fuse3/fuse_lowlevel.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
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
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

enum Kind {
    Lookup,
    GetAttr,
    Open,
    Read,
    Flush,
    Release,
    OpenDir,
    ReadDir,
    ReleaseDir,
    Access,
    StatFs,
    Forget,
    KindCount
};
constexpr std::array<const char*, KindCount> kindNames{
    "lookup",     "getattr", "open",   "read",  "flush",  "release",
    "opendir",    "readdir", "releasedir", "access", "statfs", "forget"};

std::array<std::atomic<unsigned long long>, KindCount> counts{};

std::string source;
std::chrono::milliseconds delay{0};
std::string countsFile;
std::string holdName;
fuse_session* session = nullptr;

std::mutex holdMutex;
std::condition_variable holdReleased;
bool holding = false;

// Inode numbers are handed out per path and never reused, so the kernel may forget them at will;
// a benchmark tree is small enough to keep every path.
std::mutex inodeMutex;
std::vector<std::string> inodePaths{"", ""}; // 0 unused, 1 the root
std::unordered_map<std::string, fuse_ino_t> inodeOfPath{{"", FUSE_ROOT_ID}};

std::string PathOf(fuse_ino_t ino) {
    const std::lock_guard lock(inodeMutex);
    return ino < inodePaths.size() ? inodePaths[ino] : std::string();
}

fuse_ino_t InodeFor(const std::string& path) {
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

// Every request costs one round trip; a held one waits until holding ends or the mount goes.
void RoundTrip(Kind kind, std::string_view path = {}) {
    counts[kind].fetch_add(1, std::memory_order_relaxed);
    if (!holdName.empty() && LastComponent(path) == holdName) {
        std::unique_lock lock(holdMutex);
        while (holding && !fuse_session_exited(session))
            holdReleased.wait_for(lock, std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(delay);
}

std::string Source(const std::string& path) {
    return source + path;
}

void ReplyEntry(fuse_req_t req, const std::string& path) {
    fuse_entry_param e{};
    if (::stat(Source(path).c_str(), &e.attr) != 0) { // links followed
        fuse_reply_err(req, errno);
        return;
    }
    e.ino = InodeFor(path);
    e.attr.st_ino = e.ino;
    e.attr_timeout = 0;
    e.entry_timeout = 0;
    fuse_reply_entry(req, &e);
}

void DoLookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
    const std::string path = PathOf(parent) + "/" + name;
    RoundTrip(Lookup, path);
    ReplyEntry(req, path);
}

void DoForget(fuse_req_t req, fuse_ino_t, std::uint64_t) {
    counts[Forget].fetch_add(1, std::memory_order_relaxed); // no reply awaited: no round trip
    fuse_reply_none(req);
}

void DoGetAttr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
    const std::string path = PathOf(ino);
    RoundTrip(GetAttr, path);
    struct stat st {};
    if (::stat(Source(path).c_str(), &st) != 0) {
        fuse_reply_err(req, errno);
        return;
    }
    st.st_ino = ino;
    fuse_reply_attr(req, &st, 0);
}

void DoAccess(fuse_req_t req, fuse_ino_t ino, int mask) {
    const std::string path = PathOf(ino);
    RoundTrip(Access, path);
    fuse_reply_err(req, (mask & W_OK) != 0 ? EROFS : 0);
}

void DoOpen(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
    const std::string path = PathOf(ino);
    RoundTrip(Open, path);
    if ((fi->flags & O_ACCMODE) != O_RDONLY) {
        fuse_reply_err(req, EROFS);
        return;
    }
    const int fd = ::open(Source(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    fi->fh = static_cast<std::uint64_t>(fd);
    fi->keep_cache = 0;
    fi->direct_io = 0;
    fuse_reply_open(req, fi);
}

void DoRead(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info* fi) {
    RoundTrip(Read, PathOf(ino));
    std::vector<char> buf(size);
    const ssize_t n = ::pread(static_cast<int>(fi->fh), buf.data(), size, offset);
    if (n < 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_buf(req, buf.data(), static_cast<size_t>(n));
}

void DoFlush(fuse_req_t req, fuse_ino_t, fuse_file_info*) {
    RoundTrip(Flush);
    fuse_reply_err(req, 0);
}

void DoRelease(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
    RoundTrip(Release);
    ::close(static_cast<int>(fi->fh));
    fuse_reply_err(req, 0);
}

// A folder's names are read at opendir; readdir hands them out by index, so an offset is stable.
struct Listing {
    std::vector<std::pair<std::string, mode_t>> names;
};

void DoOpenDir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
    const std::string path = PathOf(ino);
    RoundTrip(OpenDir, path);
    DIR* dir = ::opendir(Source(path).c_str());
    if (dir == nullptr) {
        fuse_reply_err(req, errno);
        return;
    }
    auto* listing = new Listing;
    while (const dirent* e = ::readdir(dir))
        listing->names.emplace_back(e->d_name, static_cast<mode_t>(DTTOIF(e->d_type)));
    ::closedir(dir);
    fi->fh = reinterpret_cast<std::uint64_t>(listing);
    fuse_reply_open(req, fi);
}

void DoReadDir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info* fi) {
    RoundTrip(ReadDir, PathOf(ino));
    const auto* listing = reinterpret_cast<const Listing*>(fi->fh);
    std::vector<char> buf(size);
    size_t used = 0;
    for (auto i = static_cast<size_t>(offset); i < listing->names.size(); ++i) {
        struct stat st {};
        st.st_mode = listing->names[i].second;
        const size_t need =
            fuse_add_direntry(req, buf.data() + used, size - used, listing->names[i].first.c_str(),
                              &st, static_cast<off_t>(i + 1));
        if (need > size - used)
            break;
        used += need;
    }
    fuse_reply_buf(req, buf.data(), used);
}

void DoReleaseDir(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
    RoundTrip(ReleaseDir);
    delete reinterpret_cast<Listing*>(fi->fh);
    fuse_reply_err(req, 0);
}

void DoStatFs(fuse_req_t req, fuse_ino_t) {
    RoundTrip(StatFs);
    struct statvfs st {};
    if (::statvfs(source.c_str(), &st) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_statfs(req, &st);
}

void DoInit(void*, fuse_conn_info* conn) {
    // Reads through the page cache are background requests, 12 at once by default.
    conn->max_background = 256;
    conn->congestion_threshold = 192;
    // Lookups and listings in one folder run in parallel, as on a share.
    if ((conn->capable & FUSE_CAP_PARALLEL_DIROPS) != 0)
        conn->want |= FUSE_CAP_PARALLEL_DIROPS;
    conn->want &= ~static_cast<unsigned>(FUSE_CAP_READDIRPLUS);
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

// SIGUSR1 and SIGUSR2 are blocked in every thread and taken here, where locks may be used.
void WaitForSignals(sigset_t signals) {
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
        }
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
    // Up to 256 requests at once, every worker kept: what the share answers in parallel.
    std::vector<char*> args{argv[0], argv[2], const_cast<char*>("-o"),
                            const_cast<char*>("max_threads=256,max_idle_threads=256")};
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
    fuse_lowlevel_ops ops{};
    ops.init = DoInit;
    ops.lookup = DoLookup;
    ops.forget = DoForget;
    ops.getattr = DoGetAttr;
    ops.access = DoAccess;
    ops.open = DoOpen;
    ops.read = DoRead;
    ops.flush = DoFlush;
    ops.release = DoRelease;
    ops.opendir = DoOpenDir;
    ops.readdir = DoReadDir;
    ops.releasedir = DoReleaseDir;
    ops.statfs = DoStatFs;

    int status = 1;
    session = fuse_session_new(&fargs, &ops, sizeof ops, nullptr);
    if (session != nullptr && fuse_set_signal_handlers(session) == 0) {
        if (fuse_session_mount(session, opts.mountpoint) == 0) {
            fuse_daemonize(opts.foreground);
            sigset_t signals;
            sigemptyset(&signals);
            sigaddset(&signals, SIGUSR1);
            sigaddset(&signals, SIGUSR2);
            pthread_sigmask(SIG_BLOCK, &signals, nullptr);
            std::thread(WaitForSignals, signals).detach();
            fuse_loop_config* config = fuse_loop_cfg_create();
            fuse_loop_cfg_set_clone_fd(config, static_cast<unsigned>(opts.clone_fd));
            fuse_loop_cfg_set_max_threads(config, opts.max_threads);
            fuse_loop_cfg_set_idle_threads(config, opts.max_idle_threads);
            status = opts.singlethread != 0 ? fuse_session_loop(session)
                                            : fuse_session_loop_mt(session, config);
            fuse_loop_cfg_destroy(config);
            fuse_session_unmount(session);
        }
        fuse_remove_signal_handlers(session);
    }
    if (session != nullptr)
        fuse_session_destroy(session);
    std::free(opts.mountpoint);
    fuse_opt_free_args(&fargs);
    return status != 0 ? 1 : 0;
}
