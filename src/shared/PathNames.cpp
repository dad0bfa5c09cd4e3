#include "shared/PathNames.h"

namespace fennaway {

std::string FileNameFromPath(std::string_view path, char separator) {
    const std::size_t at = path.rfind(separator);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

} // namespace fennaway
