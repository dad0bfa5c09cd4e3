#include "cli/PathSource.h"

#include "cli/FolderFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace fennaway::cli {
namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::unique_ptr<PathList> PathList::Open(const std::string& path, bool nullSeparated,
                                         std::string& error) {
    if (path == "-")
        return std::make_unique<PathList>(stdin, path, nullSeparated, false);
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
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
    std::free(line_);
    if (owned_)
        std::fclose(stream_);
}

bool PathList::Next(std::string& path) {
    for (;;) {
        errno = 0;
        const ssize_t n = ::getdelim(&line_, &capacity_, delimiter_, stream_);
        if (n < 0) {
            if (std::ferror(stream_) && error_.empty())
                error_ = std::strerror(errno != 0 ? errno : EIO);
            return false;
        }
        std::size_t length = static_cast<std::size_t>(n);
        if (length > 0 && line_[length - 1] == delimiter_)
            --length;
        if (length == 0)
            continue;
        path.assign(line_, length);
        return true;
    }
}

PathSource::PathSource(const CliOptions& options, std::vector<std::unique_ptr<PathList>> lists,
                       FolderNotice failed, FolderNotice leftOut)
    : options_(options), lists_(std::move(lists)), failed_(std::move(failed)),
      leftOut_(std::move(leftOut)) {}

bool PathSource::NextCandidate(std::string& path) {
    if (nextInput_ < options_.inputs.size()) {
        path = options_.inputs[nextInput_++];
        return true;
    }
    while (nextList_ < lists_.size()) {
        PathList& list = *lists_[nextList_];
        if (list.Next(path))
            return true;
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
            folderFiles_.reset();
        }
        if (!NextCandidate(path))
            return false;
        if (!options_.recursive || !IsDirectory(path))
            return true;
        folderFiles_ = std::make_unique<FolderFiles>(path, options_.extension, failed_, leftOut_);
    }
}

PathSource::~PathSource() = default;

} // namespace fennaway::cli
