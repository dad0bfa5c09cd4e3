#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fennaway {

// Names of the files (not folders) in `folder` that match the wildcard `pattern`, hidden and
// system files included, each kept only when it opens for attribute access; names that are
// not valid UTF-8 are left out (paths are held as text). In name order. Once `stopped` says so
// the listing ends where it stands (a folder of many files takes a while to list).
std::vector<std::string> ListFilesInFolder(const std::string& folder, const std::string& pattern,
                                           const std::function<bool()>& stopped = {});

} // namespace fennaway
