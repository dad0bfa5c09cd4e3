#pragma once

#include "cli/FileResult.h"
#include "cli/TagSelection.h"
#include "exif/FileAccess.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace fennaway::cli {

// Gives the next path to read, or false after the last one.
using NextPath = std::function<bool(std::string& path)>;

// Takes a result; it may change or move from it. A result left whole is filled again for a
// later file, keeping its strings' room.
using OnResult = std::function<void(FileResult& result)>;

// How the first bytes of the files are read. On a local disk a read is quicker than handing it
// to another thread, so the threads that parse read for themselves; once reads turn slow (a
// network share, a slow disk) threads of their own keep up to `inFlight` reads going ahead of
// the parsing, however few threads parse.
struct FileStartReads {
    // Reads one file's first bytes; a test puts a stand-in here to hold a read.
    std::function<void(const std::string& path, exif::FileWindow& window)> read =
        exif::ReadFileWindow;
    // Reads this slow, a few in a row, start the reading threads; zero starts them at once.
    std::chrono::nanoseconds slowRead = std::chrono::milliseconds(5);
    int inFlight = 64;
};

// Reads every path that `next` gives, parsing with `jobs` threads (the calling thread itself
// for one), each with a reader of its own from `makeReader`, and hands the results, with only
// the entries of the tags in `tags`, to `onResult` on the calling thread in the order of the
// paths. `next` is called on the calling thread only, a bounded stretch ahead of the results,
// so a list of any length is never held whole. An exception while reading (std::bad_alloc,
// say) reaches the caller after the results of the paths before it.
void ReadInOrder(const NextPath& next, int jobs,
                 const std::function<exif::ExifReader()>& makeReader, const OnResult& onResult,
                 const TagSelection& tags = {}, const FileStartReads& reads = {});

// The same over a list held in memory.
void ReadInOrder(const std::vector<std::string>& paths, int jobs,
                 const std::function<exif::ExifReader()>& makeReader, const OnResult& onResult,
                 const FileStartReads& reads = {});

// One file through `reader` into `result`, which is overwritten.
void ReadOne(exif::ExifReader& reader, const std::string& path, FileResult& result,
             const TagSelection& tags = {});

} // namespace fennaway::cli
