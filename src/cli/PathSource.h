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
// it ends with NUL. Empty names are skipped.
class PathList {
public:
    // Opens `path` ("-" is standard input); `error` says why when it cannot be read.
    static std::unique_ptr<PathList> Open(const std::string& path, bool nullSeparated,
                                          std::string& error);
    PathList(std::FILE* stream, std::string name, bool nullSeparated, bool owned);
    ~PathList();
    PathList(const PathList&) = delete;
    PathList& operator=(const PathList&) = delete;

    // The next name, or false at the end of the list or on a read error (`Error()`).
    bool Next(std::string& path);
    const std::string& Name() const { return name_; }
    const std::string& Error() const { return error_; }

private:
    std::FILE* stream_;
    std::string name_;
    char delimiter_;
    bool owned_;
    char* line_ = nullptr;
    std::size_t capacity_ = 0;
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
