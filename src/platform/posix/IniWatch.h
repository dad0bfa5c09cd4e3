#pragma once

#include "exif/IniFile.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace fennaway {

// Watches one exif.ini through its folder, so that readers need not look at the file for
// every image. Changes count from when their events are read: by the owner, when the
// descriptor turns readable (`Drain::ByOwner`), or by Generation() itself once a millisecond
// has passed since the last look (`Drain::OnClock`). A symbolic link is followed to its file,
// whose folder is watched as well. Where nothing can be watched reliably (no inotify, no
// watch, a link to a link, a network file system, the folder gone) Generation() says
// kUnwatched and readers look at the file every time, as without a watch. Not Qt: the command
// uses it too.
class IniWatch final : public exif::IniChanges {
public:
    enum class Drain { ByOwner, OnClock };

    IniWatch(const std::string& iniPath, Drain drain);
    ~IniWatch() override;
    IniWatch(const IniWatch&) = delete;
    IniWatch& operator=(const IniWatch&) = delete;

    // The descriptor that turns readable when events wait; -1 while nothing is watched.
    int Descriptor() const { return fd_; }
    // Reads every waiting event without blocking.
    void ReadEvents() noexcept;
    std::uint64_t Generation() noexcept override;

    // Applies a buffer of inotify events as if read from the descriptor (tests).
    void ApplyEvents(std::span<const std::uint8_t> events) noexcept;

private:
    void WatchFile() noexcept;
    void Unwatch() noexcept;

    std::string path_;
    std::string folder_;
    std::string name_;
    Drain drain_;
    int fd_ = -1;
    int folderWatch_ = -1;
    int fileWatch_ = -1;
    // Where exif.ini is a symbolic link: the watch on its file's folder, and that file's name.
    int targetFolderWatch_ = -1;
    std::string targetName_;
    std::atomic<bool> reliable_ = false;
    std::atomic<std::uint64_t> generation_ = 0;
    std::atomic<std::int64_t> lastLookNs_ = 0;
    std::mutex reading_;
};

} // namespace fennaway
