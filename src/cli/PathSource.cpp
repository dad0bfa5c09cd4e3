/*
 * Yields the paths to process one at a time: first the command-line inputs, then each --files-from
 * list read entry by entry through PathList. With -r, any folder among them is replaced by a
 * FolderFiles walk until that walk runs dry. PathList reads bytes up to its delimiter, counts
 * entries, and refuses over-long ones while skipping their remainder. PathSource reports refused
 * or NUL-holding entries and list read errors through `failed_`, and closes each list once it
 * ends.
 */
#include "cli/PathSource.h"

#include "cli/FolderFiles.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace fennaway::cli {
namespace {

// stat follows symbolic links, so a link to a folder counts as a folder; any stat failure counts
// as not a folder, and the path is then handed out as a file.
bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::unique_ptr<PathList> PathList::Open(const std::string& path, bool nullSeparated,
                                         std::string& error) {
    // Standard input is not owned, so the list never closes it.
    if (path == "-")
        return std::make_unique<PathList>(stdin, path, nullSeparated, false);
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    // Opening a folder for reading can succeed, so the open descriptor is checked, and the stream
    // is closed before the folder is refused.
    if (::fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(stream);
        error = "is a folder";
        return nullptr;
    }
    return std::make_unique<PathList>(stream, path, nullSeparated, true);
}

PathList::PathList(std::FILE* stream, std::string name, bool nullSeparated, bool owned)
    : stream_(stream), name_(std::move(name)), delimiter_(nullSeparated ? '\0' : '\n'),
      owned_(owned) {}

PathList::~PathList() {
    if (owned_)
        std::fclose(stream_);
}

// A byte at a time from the stream's own buffer: unlike getdelim this never holds more than a
// path's worth, and unlike a large fread it hands on each name as soon as it has come.
PathList::Read PathList::Next(std::string& path) {
    // Once a read error is recorded the list stays ended, however often it is called again.
    if (!error_.empty())
        return Read::End;
    // errno is cleared so that a getc failure which leaves it unset is reported as EIO below.
    errno = 0;
    for (;;) {
        path.clear();
        int c;
        // Inside a refused entry the bytes are consumed without being kept, up to the next
        // delimiter.
        while ((c = getc_unlocked(stream_)) != EOF && c != delimiter_) {
            if (skipping_)
                continue;
            // Refuses on the byte that would make the path reach kLongestEntry: with 4095 bytes
            // kept, the 4096th gives TooLong. The entry is counted here because the code after the
            // loop will not count it again.
            if (path.size() + 1 == kLongestEntry) {
                skipping_ = true;
                ++entry_;
                return Read::TooLong;
            }
            path.push_back(static_cast<char>(c));
        }
        // Whatever made getc fail counts, not only what sets the stream's error flag.
        if (c == EOF && !std::feof(stream_)) {
            error_ = std::strerror(errno != 0 ? errno : EIO);
            return Read::End;
        }
        // Reaching the delimiter of a refused entry ends the skipping; its number was already
        // counted when it was refused.
        const bool skipped = std::exchange(skipping_, false);
        // An empty fragment after the last delimiter is the plain end; a last name with no
        // delimiter after it still comes back as Name.
        if (c == EOF && path.empty())
            return Read::End;
        if (!skipped)
            ++entry_;
        // Empty entries are counted but not returned, so the loop goes on to the next one.
        if (!path.empty())
            return Read::Name;
    }
}

PathSource::PathSource(const CliOptions& options, std::vector<std::unique_ptr<PathList>> lists,
                       FolderNotice failed, FolderNotice leftOut)
    : options_(options), lists_(std::move(lists)), failed_(std::move(failed)),
      leftOut_(std::move(leftOut)) {}

bool PathSource::NextCandidate(std::string& path) {
    // Every command-line input is handed out before any list is read.
    if (nextInput_ < options_.inputs.size()) {
        path = options_.inputs[nextInput_++];
        return true;
    }
    // A list is dropped only when it reports End, so after a refused or NUL-holding entry the loop
    // reads on in the same list.
    while (nextList_ < lists_.size()) {
        PathList& list = *lists_[nextList_];
        const PathList::Read read = list.Next(path);
        // The system would open the path up to the NUL, another file than the one named.
        if (read == PathList::Read::Name && path.find('\0') != std::string::npos) {
            failed_("--files-from " + list.Name(),
                    "entry " + std::to_string(list.Entry()) + " holds a NUL byte");
            continue;
        }
        if (read == PathList::Read::Name)
            return true;
        if (read == PathList::Read::TooLong) {
            failed_("--files-from " + list.Name(),
                    "entry " + std::to_string(list.Entry()) + " is longer than a path can be");
            continue;
        }
        // An End with an error message means the list broke off; a plain end is reported to no
        // one.
        if (!list.Error().empty())
            failed_("--files-from " + list.Name(), list.Error());
        lists_[nextList_++].reset(); // closes it
    }
    return false;
}

bool PathSource::Next(std::string& path) {
    for (;;) {
        if (folderFiles_) {
            if (folderFiles_->Next(path))
                return true;
            // A drained walk is dropped before the next candidate is fetched.
            folderFiles_.reset();
        }
        if (!NextCandidate(path))
            return false;
        // Without -r, or for a path that is not a folder, the path goes out as it is; otherwise a
        // folder walk takes its place and the loop draws from that walk.
        if (!options_.recursive || !IsDirectory(path))
            return true;
        folderFiles_ = std::make_unique<FolderFiles>(path, options_.extension, failed_, leftOut_);
    }
}

PathSource::~PathSource() = default;

} // namespace fennaway::cli
