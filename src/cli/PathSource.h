#pragma once

#include "cli/CliOptions.h"
#include "cli/FolderFiles.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fennaway::cli {

// One list of paths given with --files-from, read a name at a time. In line mode a name ends
// with a line feed (a carriage return before it is part of the name); with `nullSeparated`
// it ends with NUL. Empty names are skipped. An entry too long to be a path is refused as
// soon as that shows, and the rest of it is skipped unread into memory, so a list without
// any separator (/dev/zero) cannot use up the memory.
class PathList {
public:
    // An entry of this many bytes or more cannot be a path: PATH_MAX counts the NUL.
    static constexpr std::size_t kLongestEntry = 4096;

    enum class Read {
        Name,    // `path` holds the next name
        TooLong, // the entry numbered `Entry()` is refused
        End,     // the end of the list, or a read error (`Error()`)
    };

    // Opens `path` ("-" is standard input); `error` says why when it cannot be read.
    static std::unique_ptr<PathList> Open(const std::string& path, bool nullSeparated,
                                          std::string& error);
    PathList(std::FILE* stream, std::string name, bool nullSeparated, bool owned);
    ~PathList();
    PathList(const PathList&) = delete;
    PathList& operator=(const PathList&) = delete;

    Read Next(std::string& path);
    const std::string& Name() const { return name_; }
    const std::string& Error() const { return error_; }
    // The number of the entry last read, from 1, empty entries counted: in line mode, its
    // line number.
    std::size_t Entry() const { return entry_; }

private:
    std::FILE* stream_;
    std::string name_;
    int delimiter_;
    bool owned_;
    std::size_t entry_ = 0;
    bool skipping_ = false; // in the rest of a refused entry
    std::string error_;
};

// The paths to read, in order and one at a time, so that a list of any length is never held
// whole: the file arguments, then the names of each list. With -r a folder among them stands
// for the files the window's folder scan lists in it.
class PathSource {
public:
    // `failed(what, message)` hears of a walk failure, a folder that could not be read or a
    // list that broke off; `leftOut` of what a folder scan's rules left out (FolderFiles).
    PathSource(const CliOptions& options, std::vector<std::unique_ptr<PathList>> lists,
               FolderNotice failed, FolderNotice leftOut = {});

    ~PathSource();
    bool Next(std::string& path);

private:
    bool NextCandidate(std::string& path);

    const CliOptions& options_;
    std::size_t nextInput_ = 0;
    std::vector<std::unique_ptr<PathList>> lists_;
    std::size_t nextList_ = 0;
    std::unique_ptr<FolderFiles> folderFiles_; // the folder given with -r being listed
    FolderNotice failed_;
    FolderNotice leftOut_;
};

} // namespace fennaway::cli
