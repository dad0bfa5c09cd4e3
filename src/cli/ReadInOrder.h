#pragma once

#include "cli/FileResult.h"
#include "cli/TagSelection.h"

#include <functional>
#include <string>
#include <vector>

namespace fennaway::cli {

// Gives the next path to read, or false after the last one.
using NextPath = std::function<bool(std::string& path)>;

// Takes a result; it may change or move from it. A result left whole is filled again for a
// later file, keeping its strings' room.
using OnResult = std::function<void(FileResult& result)>;

// Reads every path that `next` gives with `jobs` threads, each with a reader of its own from
// `makeReader`, and hands the results, with only the entries of the tags in `tags`, to
// `onResult` on the calling thread in the order of the paths. `next` is called on the calling
// thread only, a batch ahead of the reading, so a list of any length is never held whole. An
// exception while reading (std::bad_alloc, say) reaches the caller after the results of the paths
// before it.
void ReadInOrder(const NextPath& next, int jobs,
                 const std::function<exif::ExifReader()>& makeReader, const OnResult& onResult,
                 const TagSelection& tags = {});

// The same over a list held in memory.
void ReadInOrder(const std::vector<std::string>& paths, int jobs,
                 const std::function<exif::ExifReader()>& makeReader, const OnResult& onResult);

// One file through `reader` into `result`, which is overwritten.
void ReadOne(exif::ExifReader& reader, const std::string& path, FileResult& result,
             const TagSelection& tags = {});

} // namespace fennaway::cli
