#pragma once

#include <string>
#include <string_view>

namespace fennaway {

// Classic wildcard match: letter case ignored, "*" any run, "?" one character, and a pattern
// ending in ".*" also matches names without a dot ("*.*" matches every name).
bool WildcardMatch(std::string_view name, std::string_view pattern);

// The pattern for an extension as a user types it: "jpg", ".jpg" and "*.jpg" all give "*.jpg";
// "*" and "*.*" give "*.*", every file.
std::string ExtensionPattern(std::string_view typed);

} // namespace fennaway
