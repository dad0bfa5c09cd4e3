#pragma once

#include <string>
#include <vector>

namespace fennaway {

// Names of the files (not folders) in `folder` that match the wildcard `pattern`, hidden and
// system files included, each kept only when it opens for attribute access; names that are
// not valid UTF-8 are left out (paths are held as text). In name order.
std::vector<std::string> ListFilesInFolder(const std::string& folder, const std::string& pattern);

} // namespace fennaway
