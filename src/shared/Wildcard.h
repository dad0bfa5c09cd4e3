#pragma once

#include <string_view>

namespace fennaway {

// Classic wildcard match: letter case ignored, "*" any run, "?" one character, and a pattern
// ending in ".*" also matches names without a dot ("*.*" matches every name).
bool WildcardMatch(std::string_view name, std::string_view pattern);

} // namespace fennaway
