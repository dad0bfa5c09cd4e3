#include "FileAccess.h"

// The standard library's file access serves where the POSIX calls are missing. A build may ask
// for it with FENNAWAY_STD_FILE_ACCESS, which the tests do so that it keeps working.
#if !defined(FENNAWAY_STD_FILE_ACCESS) && __has_include(<unistd.h>) &&                           \
    __has_include(<fcntl.h>) && __has_include(<sys/stat.h>)
#define FENNAWAY_POSIX_FILES 1
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "shared/NetworkFileSystem.h"
#else
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#endif

namespace fennaway::exif {

#ifdef FENNAWAY_POSIX_FILES
namespace {

// Never blocks on a FIFO that slipped in after the type check, never becomes the
// controlling terminal, and is not inherited by programs started meanwhile.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileStamp StampOf(const struct stat& st) {
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size), Nanoseconds(st.st_mtim),
                     Nanoseconds(st.st_ctim)};
}

// What a path that is not a regular file is.
StartRead KindOf(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? StartRead::Folder : StartRead::NotRegular;
}

// Opens `path` only when it is a regular file now, and confirms the type on the descriptor.
// Where it gives no descriptor, `kind` says why, with the system's error number in `error`
// where it gave one; both come from the calls made anyway, so knowing costs nothing.
int OpenRegularByName(const std::string& path, struct stat& st, StartRead& kind, int& error) {
    error = 0;
    if (::stat(path.c_str(), &st) != 0) {
        error = errno;
        kind = StartRead::Missing;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        kind = KindOf(st);
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), kOpenFlags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        kind = StartRead::Unreadable;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        kind = KindOf(st);
        ::close(fd);
        return -1;
    }
    kind = StartRead::Read;
    return fd;
}

#ifdef O_PATH
// Set once the system refused a path-only descriptor or has no /proc to reopen one through.
std::atomic<bool> pathOnlyRefused{false};

// Where the last file lay, and whether that is a network share. Opening through a path-only
// descriptor resolves the path once, which saves a share a round trip for every folder on the
// way, but costs a local file one more call than resolving it twice. The next file most
// likely lies where the last did; a wrong guess costs time, never a different answer.
std::atomic<std::uint64_t> lastDevice{~std::uint64_t{0}};
std::atomic<bool> lastOnShare{false};

void NoteFileSystem(int fd, const struct stat& st) {
    const auto device = static_cast<std::uint64_t>(st.st_dev);
    if (lastDevice.load(std::memory_order_relaxed) == device)
        return;
    struct statfs fs;
    lastOnShare.store(::fstatfs(fd, &fs) == 0 &&
                          IsNetworkFileSystemType(static_cast<unsigned long>(fs.f_type)),
                      std::memory_order_relaxed);
    lastDevice.store(device, std::memory_order_relaxed);
}

// The attributes of the file open as `pathFd` as the lookup that resolved its path gave them:
// a network file system then asks its server nothing more. A file's type never changes.
bool TypeAndSizeAsLookedUp(int pathFd, struct stat& st) {
#ifdef AT_STATX_DONT_SYNC
    struct statx x;
    if (::statx(pathFd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC,
                STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME,
                &x) == 0) {
        st = {};
        st.st_mode = x.stx_mode;
        st.st_ino = x.stx_ino;
        st.st_size = static_cast<off_t>(x.stx_size);
        st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
        st.st_mtim = {static_cast<time_t>(x.stx_mtime.tv_sec), x.stx_mtime.tv_nsec};
        st.st_ctim = {static_cast<time_t>(x.stx_ctime.tv_sec), x.stx_ctime.tv_nsec};
        return true;
    }
    if (errno != ENOSYS)
        return false;
#endif
    return ::fstat(pathFd, &st) == 0;
}

// Opens the file that the path-only descriptor `pathFd` refers to for reading.
int ReopenForReading(int pathFd) {
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", pathFd);
    int fd;
    do {
        fd = ::open(self, kOpenFlags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// As OpenRegularByName, with the path resolved once. A path-only descriptor opens nothing (a
// device is never opened, a FIFO never blocks); its type is checked, then the same file is
// reopened for reading, so nothing can be swapped in between.
// The size the lookup gave may be older than the file on a share that caches attributes; a size
// of at most `confirmUpTo` is asked for again on the open file, where it decides what is read.
int OpenRegularOnce(const std::string& path, struct stat& st, StartRead& kind, int& error,
                    std::int64_t confirmUpTo) {
    error = 0;
    int pathFd;
    do {
        pathFd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    } while (pathFd < 0 && errno == EINTR);
    if (pathFd < 0) {
        if (errno == EINVAL || errno == ENOSYS) {
            pathOnlyRefused.store(true, std::memory_order_relaxed);
            return OpenRegularByName(path, st, kind, error);
        }
        error = errno;
        kind = StartRead::Missing;
        return -1;
    }
    if (!TypeAndSizeAsLookedUp(pathFd, st)) {
        error = errno;
        kind = StartRead::Missing;
        ::close(pathFd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        kind = KindOf(st);
        ::close(pathFd);
        return -1;
    }
    NoteFileSystem(pathFd, st);
    const int fd = ReopenForReading(pathFd);
    const int openError = errno;
    ::close(pathFd);
    // An open descriptor's link always resolves, even to a file removed since: ENOENT means no
    // /proc.
    if (fd < 0 && openError == ENOENT) {
        pathOnlyRefused.store(true, std::memory_order_relaxed);
        return OpenRegularByName(path, st, kind, error);
    }
    if (fd < 0 || (st.st_size <= confirmUpTo && ::fstat(fd, &st) != 0)) {
        error = fd < 0 ? openError : errno;
        kind = StartRead::Unreadable;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    kind = StartRead::Read;
    return fd;
}

std::atomic<OpenWay> chosenWay{OpenWay::ByWhereTheLastFileLay};

int OpenRegular(const std::string& path, struct stat& st, StartRead& kind, int& error,
                std::int64_t confirmUpTo) {
    const OpenWay way = chosenWay.load(std::memory_order_relaxed);
    const bool once = way == OpenWay::ResolveOnce || (way == OpenWay::ByWhereTheLastFileLay &&
                                                      lastOnShare.load(std::memory_order_relaxed));
    if (once && !pathOnlyRefused.load(std::memory_order_relaxed))
        return OpenRegularOnce(path, st, kind, error, confirmUpTo);
    const int fd = OpenRegularByName(path, st, kind, error);
    if (fd >= 0)
        NoteFileSystem(fd, st);
    return fd;
}
#else
int OpenRegular(const std::string& path, struct stat& st, StartRead& kind, int& error,
                std::int64_t) {
    return OpenRegularByName(path, st, kind, error);
}
#endif

// Reads until `buffer` is full or the file ends; false on a read error. A short read that
// reaches `knownSize`, the size fstat gave, is taken as the end: that saves the read that
// would return nothing, for every file shorter than the buffer.
bool ReadFull(int fd, std::uint8_t* buffer, std::size_t size, std::size_t& got,
              std::int64_t knownSize = -1) {
    got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        const bool shortRead = static_cast<std::size_t>(n) < size - got;
        got += static_cast<std::size_t>(n);
        if (shortRead && knownSize >= 0 && got >= static_cast<std::uint64_t>(knownSize))
            break;
    }
    return true;
}

} // namespace

void ChooseOpenWay(OpenWay way) {
#ifdef O_PATH
    chosenWay.store(way, std::memory_order_relaxed);
#else
    (void)way;
#endif
}

std::optional<FileStamp> RegularFileStamp(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return StampOf(st);
}

StartRead ReadFileStart(const std::string& path, std::span<std::uint8_t> buffer, std::size_t& got,
                        std::int64_t& fileSize, int& error) {
    got = 0;
    fileSize = 0;
    struct stat st;
    StartRead kind;
    const int fd = OpenRegular(path, st, kind, error, static_cast<std::int64_t>(buffer.size()));
    if (fd < 0)
        return kind == StartRead::Unreadable && st.st_size == 0 ? StartRead::Empty : kind;
    if (st.st_size == 0) {
        ::close(fd);
        return StartRead::Empty;
    }
    fileSize = st.st_size;
    const bool ok = ReadFull(fd, buffer.data(), buffer.size(), got, st.st_size);
    if (!ok)
        error = errno;
    ::close(fd);
    return ok ? StartRead::Read : StartRead::Unreadable;
}

std::optional<std::string> ReadRegularFile(const std::string& path, FileStamp& stamp) {
    struct stat st;
    StartRead kind;
    int error;
    // The stamp must be the file's as read.
    const int fd = OpenRegular(path, st, kind, error, std::numeric_limits<std::int64_t>::max());
    if (fd < 0)
        return std::nullopt;
    stamp = StampOf(st);
    std::string content;
    std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    bool ok = true;
    for (;;) { // the file may grow while it is read: read to its end
        const std::size_t have = content.size();
        content.resize(have + size + 1);
        std::size_t got = 0;
        ok = ReadFull(fd, reinterpret_cast<std::uint8_t*>(content.data()) + have, size + 1, got);
        content.resize(have + got);
        if (!ok || got <= size)
            break;
        size = 65536;
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return content;
}

#else // standard library only: the type is checked before opening, without the descriptor

void ChooseOpenWay(OpenWay) {}

std::optional<FileStamp> RegularFileStamp(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status))
        return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    return FileStamp{
        0, 0, static_cast<std::int64_t>(size),
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count(), 0};
}

StartRead ReadFileStart(const std::string& path, std::span<std::uint8_t> buffer, std::size_t& got,
                        std::int64_t& fileSize, int& error) {
    got = 0;
    fileSize = 0;
    error = 0;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found ||
        status.type() == std::filesystem::file_type::none) {
        error = ec ? ec.value() : ENOENT;
        return StartRead::Missing;
    }
    if (!std::filesystem::is_regular_file(status))
        return std::filesystem::is_directory(status) ? StartRead::Folder : StartRead::NotRegular;
    const auto stamp = RegularFileStamp(path);
    if (!stamp || stamp->size == 0)
        return StartRead::Empty;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return StartRead::Unreadable;
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    if (in.bad())
        return StartRead::Unreadable;
    got = static_cast<std::size_t>(in.gcount());
    fileSize = stamp->size;
    return StartRead::Read;
}

std::optional<std::string> ReadRegularFile(const std::string& path, FileStamp& stamp) {
    const auto found = RegularFileStamp(path);
    if (!found)
        return std::nullopt;
    stamp = *found;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return content;
}

#endif

void ReadFileWindow(const std::string& path, FileWindow& window) {
    window.result = ReadFileStart(path, window.bytes, window.size, window.fileSize, window.error);
}

} // namespace fennaway::exif
