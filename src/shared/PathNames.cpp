#include "shared/PathNames.h"

namespace fennaway {

std::string FileNameFromPath(std::string_view path, char separator) {
    const std::size_t at = path.rfind(separator);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string_view WithoutTrailingSeparators(std::string_view path, char separator) {
    while (path.size() > 1 && path.back() == separator)
        path.remove_suffix(1);
    return path;
}

} // namespace fennaway

namespace fennaway {

namespace {

// Each pair of separators becomes one; pairs do not overlap, so a run of three keeps two.
void AppendWithPairsCollapsed(std::string& out, std::string_view text, char separator) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator) {
            ++i;
        }
    }
}

} // namespace

std::string FixPathSlashes(std::string_view path, char separator) {
    std::string out;
    out.reserve(path.size() + 1);
    if (!path.empty() && path.front() == separator) {
        // A leading run is a network prefix with "\" and plain root with "/".
        const std::size_t rest = path.find_first_not_of(separator);
        out.assign(separator == '\\' ? 2 : 1, separator);
        if (rest != std::string_view::npos) {
            AppendWithPairsCollapsed(out, path.substr(rest), separator);
        }
        return out;
    }
    AppendWithPairsCollapsed(out, path, separator);
    return out;
}

} // namespace fennaway
