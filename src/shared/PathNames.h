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

// `path` without the separators it ends with; a path of separators only keeps one.
std::string_view WithoutTrailingSeparators(std::string_view path,
                                           char separator = kNativeSeparator);

} // namespace fennaway

namespace fennaway {

// Collapses doubled separators; a leading run of separators becomes exactly one on POSIX
// (two where the separator is "\", for network paths). One left-to-right pass over pairs.
std::string FixPathSlashes(std::string_view path, char separator = kNativeSeparator);

} // namespace fennaway
