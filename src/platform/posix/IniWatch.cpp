#include "platform/posix/IniWatch.h"

#include "platform/posix/FileSystemKind.h"

#include <algorithm>
#include <tuple>
#include <utility>

#if __has_include(<sys/inotify.h>)
#define FENNAWAY_INOTIFY 1
#include <cerrno>
#include <climits>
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

// The folder and the name of a path; the folder of a bare name is ".".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

#ifdef FENNAWAY_INOTIFY
// Changes made by other machines raise no events here.
bool OnNetworkFileSystem(const std::string& folder) {
    struct statfs fs;
    return ::statfs(folder.c_str(), &fs) != 0 ||
           IsNetworkFileSystemType(static_cast<std::uint32_t>(fs.f_type));
}

// The file a symbolic link names, a relative name taken from the link's folder; empty where
// it cannot be read whole.
std::string LinkTarget(const std::string& link, const std::string& folder) {
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(n));
    return target.front() == '/' ? target : folder + "/" + target;
}

constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;
// The file itself too: an edit through another hard link raises no event in this folder.
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DONT_FOLLOW;
#endif

} // namespace

IniWatch::IniWatch(const std::string& iniPath, Drain drain) : path_(iniPath), drain_(drain) {
    std::tie(folder_, name_) = SplitPath(path_);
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
    folderWatch_ = fileWatch_ = targetFolderWatch_ = -1;
}

// Watches the file now under the name, and says whether a watch can be trusted for it. A
// symbolic link is followed one step: the folder of the file it names is watched too, so that
// the file can be replaced there; a link to a link changes where no watch here sees it.
void IniWatch::WatchFile() noexcept {
#ifdef FENNAWAY_INOTIFY
    if (fd_ < 0)
        return;
    std::string file = path_;
    struct stat st;
    bool present = ::lstat(file.c_str(), &st) == 0;
    bool trusted = true;
    int targetFolderWatch = -1;
    targetName_.clear();
    if (present && S_ISLNK(st.st_mode)) {
        file = LinkTarget(path_, folder_);
        const auto [targetFolder, targetName] = SplitPath(file);
        targetName_ = targetName;
        present = !file.empty() && ::lstat(file.c_str(), &st) == 0;
        trusted = !file.empty() && !targetName.empty() && !(present && S_ISLNK(st.st_mode)) &&
                  !OnNetworkFileSystem(targetFolder);
        if (trusted) {
            targetFolderWatch = ::inotify_add_watch(fd_, targetFolder.c_str(), kFolderEvents);
            trusted = targetFolderWatch >= 0;
        }
    }
    int watch = -1;
    if (trusted && present) {
        watch = ::inotify_add_watch(fd_, file.c_str(), kFileEvents);
        // Gone again in between: its removal is already waiting as an event.
        if (watch < 0 && errno != ENOENT) {
            Unwatch();
            return;
        }
    }
    const auto drop = [&](int& old, int kept) {
        if (old >= 0 && old != kept && old != folderWatch_)
            ::inotify_rm_watch(fd_, old);
        old = kept;
    };
    drop(fileWatch_, watch);
    drop(targetFolderWatch_, targetFolderWatch);
    reliable_ = trusted;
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
        constexpr std::uint32_t kFolderGone =
            IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;
        const bool inFolder = e.wd == folderWatch_;
        const bool inTargetFolder = e.wd == targetFolderWatch_;
        if (e.mask & IN_Q_OVERFLOW) { // events were lost: anything may have happened
            changed = renamed = true;
        } else if (inFolder && (e.mask & kFolderGone)) {
            Unwatch(); // the name now leads elsewhere, or nowhere
            changed = true;
            break;
        } else if (inTargetFolder && (e.mask & kFolderGone)) {
            changed = renamed = true; // the link now leads nowhere: looked at again below
        } else if (inFolder || inTargetFolder) {
            const std::string_view entry(name, ::strnlen(name, nameRoom));
            if ((inFolder && entry == name_) || (inTargetFolder && entry == targetName_)) {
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
