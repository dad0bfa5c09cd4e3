#pragma once

#include <functional>
#include <string>

namespace fennaway::cli {

// Calls `take` with the path of every file that the window's folder scan would list for
// `folder` with the extension `extension` ("*" for every file), in the same order. A failure
// of the walk is passed to `failed` and the scan goes on, as in the window.
void ForEachFileInTree(const std::string& folder, const std::string& extension,
                       const std::function<void(const std::string& path)>& take,
                       const std::function<void(const std::string& failure)>& failed);

} // namespace fennaway::cli
