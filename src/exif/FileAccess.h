#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fennaway::exif {

// What identifies one version of a file: an edit changes the size or a time, a replacement
// the identity.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // since the epoch
    std::int64_t changedNs = 0;  // status change; 0 where the system has none
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file, links followed; none for anything else or a missing path.
std::optional<FileStamp> RegularFileStamp(const std::string& path);

// How the start of a file was read. Only Read and Unreadable opened the file.
enum class StartRead {
    Missing, // no such path, or one the system cannot follow (a link loop, a name too long)
    Folder,
    NotRegular, // a FIFO, a device, a socket: never opened, so never blocks
    Empty,      // a regular file of no bytes (kernel files such as /proc/self/status too)
    Unreadable, // a regular file that could not be opened or read
    Read,
};

// Reads up to buffer.size() bytes from the start of a regular file into `buffer`; `got`
// receives the count, `fileSize` the file's size as it was opened (0 where it was not) and
// `error` the system's error number where the system gave one (Missing, Unreadable; 0 where
// none is known). FIFOs and devices are never opened, so this never blocks and opening has no
// side effect.
StartRead ReadFileStart(const std::string& path, std::span<std::uint8_t> buffer, std::size_t& got,
                        std::int64_t& fileSize, int& error);

// How a regular file is opened after its type is checked. Every way gives the same answers;
// they differ in cost only.
enum class OpenWay {
    ByWhereTheLastFileLay, // resolving the path once on a network share, twice elsewhere
    ByNameTwice,           // stat, then open: the fewest calls on a local disk
    ResolveOnce,           // a path-only open, then reopened: the fewest round trips on a share
};

// For the whole process; tests choose each way in turn.
void ChooseOpenWay(OpenWay way);

// The most the reader looks at of an image: its first bytes.
constexpr std::size_t kWindowSize = 4096;

// One file's first bytes as ReadFileWindow found them.
struct FileWindow {
    StartRead result = StartRead::Missing;
    std::size_t size = 0;      // bytes read
    std::int64_t fileSize = 0; // the file's size, which may be more than was read
    int error = 0;             // the system's error number where it gave one, else 0
    std::array<std::uint8_t, kWindowSize> bytes;
};

// ReadFileStart over the whole window. Touches nothing but the file, so it may run on any
// thread, ahead of the parse.
void ReadFileWindow(const std::string& path, FileWindow& window);

// The whole content of a regular file with its stamp; none when the path is not a regular
// file or cannot be read.
std::optional<std::string> ReadRegularFile(const std::string& path, FileStamp& stamp);

} // namespace fennaway::exif
