#pragma once

#include <string>
#include <string_view>

namespace fennaway {

// Classic wildcard match: letter case ignored, "*" any run, "?" one character, and a pattern
// ending in ".*" also matches names without a dot ("*.*" matches every name).
bool WildcardMatch(std::string_view name, std::string_view pattern);

// The order of names in a folder listing: letter case ignored as the match ignores it, ties
// by exact bytes, so the order is the same on every run whatever the directory's own order.
bool NameOrderLess(std::string_view a, std::string_view b);

// The pattern that matches every name.
inline constexpr std::string_view kEveryNamePattern = "*.*";

// The pattern for an extension as a user types it: "jpg", ".jpg" and "*.jpg" all give "*.jpg";
// "*" and "*.*" give "*.*", every file.
std::string ExtensionPattern(std::string_view typed);

} // namespace fennaway
