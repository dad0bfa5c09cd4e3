#include "walk/FolderListing.h"

#include "exif/TextDecoding.h"
#include "platform/posix/FileAttributes.h"
#include "shared/Wildcard.h"

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <span>
#include <string_view>

namespace fennaway {

namespace {

bool IsUtf8(std::string_view name) {
    return exif::IsValidUtf8(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
}

} // namespace

std::vector<std::string> ListFilesInFolder(const std::string& folder, const std::string& pattern) {
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + '/';
    std::vector<std::string> names;
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        // Devices, pipes, sockets and links are candidates too; the open test sorts them.
        if (entry->d_type == DT_DIR || name == "." || name == "..") {
            continue;
        }
        if (WildcardMatch(name, pattern) && IsUtf8(name) &&
            IsExistingFile(prefix + entry->d_name)) {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    // The directory's own order changes with its history; this one is the same on every run.
    std::sort(names.begin(), names.end(), NameOrderLess);
    return names;
}

} // namespace fennaway
