#pragma once

#include "cli/FileResult.h"

#include <functional>
#include <string>
#include <vector>

namespace fennaway::cli {

// Reads every path with `jobs` threads, each with a reader of its own from `makeReader`,
// and hands the results to `onResult` on the calling thread in the order of `paths`.
void ReadInOrder(const std::vector<std::string>& paths, int jobs,
                 const std::function<exif::clsEXIF()>& makeReader,
                 const std::function<void(FileResult&&)>& onResult);

// One file through `reader`.
FileResult ReadOne(exif::clsEXIF& reader, const std::string& path);

} // namespace fennaway::cli
