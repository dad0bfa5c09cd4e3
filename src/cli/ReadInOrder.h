#pragma once

#include "cli/FileResult.h"

#include <functional>
#include <string>
#include <vector>

namespace fennaway::cli {

// Gives the next path to read, or false after the last one.
using NextPath = std::function<bool(std::string& path)>;

// Reads every path that `next` gives with `jobs` threads, each with a reader of its own from
// `makeReader`, and hands the results to `onResult` on the calling thread in the order of
// the paths. `next` is called on the calling thread only, a batch ahead of the reading, so a
// list of any length is never held whole.
void ReadInOrder(const NextPath& next, int jobs, const std::function<exif::clsEXIF()>& makeReader,
                 const std::function<void(FileResult&&)>& onResult);

// The same over a list held in memory.
void ReadInOrder(const std::vector<std::string>& paths, int jobs,
                 const std::function<exif::clsEXIF()>& makeReader,
                 const std::function<void(FileResult&&)>& onResult);

// One file through `reader`.
FileResult ReadOne(exif::clsEXIF& reader, const std::string& path);

} // namespace fennaway::cli
