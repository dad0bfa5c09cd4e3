#pragma once

#include <string>
#include <string_view>

namespace fennaway {

#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

// The part of `path` after its last separator; the whole path when it holds none.
std::string FileNameFromPath(std::string_view path, char separator = kNativeSeparator);

} // namespace fennaway
