#include "platform/posix/IniWatch.h"

#include "platform/posix/FileSystemKind.h"

#include <algorithm>

#if __has_include(<sys/inotify.h>)
#define FENNAWAY_INOTIFY 1
#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace fennaway {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kLookEveryNs = 1'000'000;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

#ifdef FENNAWAY_INOTIFY
// Changes made by other machines raise no events here.
bool OnNetworkFileSystem(const std::string& folder) {
    struct statfs fs;
    return ::statfs(folder.c_str(), &fs) != 0 ||
           IsNetworkFileSystemType(static_cast<std::uint32_t>(fs.f_type));
}

constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;
// The file itself too: an edit through another hard link raises no event in this folder.
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DONT_FOLLOW;
#endif

} // namespace

IniWatch::IniWatch(const std::string& iniPath, Drain drain) : path_(iniPath), drain_(drain) {
    const std::size_t slash = path_.rfind('/');
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    lastLookNs_ = NowNs();
#ifdef FENNAWAY_INOTIFY
    if (name_.empty() || OnNetworkFileSystem(folder_))
        return;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    folderWatch_ = ::inotify_add_watch(fd_, folder_.c_str(), kFolderEvents);
    if (folderWatch_ < 0) {
        Unwatch();
        return;
    }
    reliable_ = true;
    WatchFile();
#endif
}

IniWatch::~IniWatch() {
    Unwatch();
}

void IniWatch::Unwatch() noexcept {
    reliable_ = false;
#ifdef FENNAWAY_INOTIFY
    if (fd_ >= 0)
        ::close(fd_);
#endif
    fd_ = -1;
    folderWatch_ = fileWatch_ = -1;
}

// Watches the file now under the name, and says whether a watch can be trusted for it: a
// symbolic link's target changes where no watch here sees it.
void IniWatch::WatchFile() noexcept {
#ifdef FENNAWAY_INOTIFY
    if (fd_ < 0)
        return;
    struct stat st;
    const bool present = ::lstat(path_.c_str(), &st) == 0;
    const bool linked = present && S_ISLNK(st.st_mode);
    int watch = -1;
    if (present && !linked) {
        watch = ::inotify_add_watch(fd_, path_.c_str(), kFileEvents);
        // Gone again in between: its removal is already waiting as an event.
        if (watch < 0 && errno != ENOENT) {
            Unwatch();
            return;
        }
    }
    if (fileWatch_ >= 0 && fileWatch_ != watch && fileWatch_ != folderWatch_)
        ::inotify_rm_watch(fd_, fileWatch_);
    fileWatch_ = watch;
    reliable_ = !linked;
#endif
}

void IniWatch::ReadEvents() noexcept {
#ifdef FENNAWAY_INOTIFY
    alignas(struct inotify_event) std::uint8_t buffer[4096];
    for (;;) {
        if (fd_ < 0)
            return;
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            Unwatch();
            ++generation_;
            return;
        }
        ApplyEvents(std::span(buffer, static_cast<std::size_t>(n)));
    }
#endif
}

void IniWatch::ApplyEvents(std::span<const std::uint8_t> events) noexcept {
#ifdef FENNAWAY_INOTIFY
    bool changed = false;
    bool renamed = false;
    std::size_t at = 0;
    while (at + sizeof(struct inotify_event) <= events.size()) {
        struct inotify_event e;
        std::memcpy(&e, events.data() + at, sizeof e);
        const char* name = reinterpret_cast<const char*>(events.data() + at + sizeof e);
        const std::size_t nameRoom = std::min<std::size_t>(e.len, events.size() - at - sizeof e);
        at += sizeof e + e.len;
        if (e.mask & IN_Q_OVERFLOW) { // events were lost: anything may have happened
            changed = renamed = true;
        } else if (e.wd == folderWatch_) {
            if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                Unwatch(); // the name now leads elsewhere, or nowhere
                changed = true;
                break;
            }
            if (std::string_view(name, ::strnlen(name, nameRoom)) == name_) {
                changed = true;
                renamed |= (e.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) != 0;
            }
        } else if (e.wd == fileWatch_) {
            if (e.mask & IN_IGNORED)
                fileWatch_ = -1;
            else
                changed = true;
        }
    }
    if (renamed)
        WatchFile();
    if (changed)
        ++generation_;
#else
    (void)events;
#endif
}

std::uint64_t IniWatch::Generation() noexcept {
    if (drain_ == Drain::OnClock) {
        const std::int64_t now = NowNs();
        if (now - lastLookNs_.load(std::memory_order_relaxed) >= kLookEveryNs) {
            // One thread looks; the others go on with what was seen so far.
            std::unique_lock lock(reading_, std::try_to_lock);
            if (lock.owns_lock()) {
                lastLookNs_.store(now, std::memory_order_relaxed);
                ReadEvents();
            }
        }
    }
    return reliable_ ? generation_.load() : kUnwatched;
}

} // namespace fennaway
