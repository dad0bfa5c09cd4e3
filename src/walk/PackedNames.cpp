#include "walk/PackedNames.h"

#include "shared/Wildcard.h"

#include <algorithm>
#include <cstring>

namespace fennaway {

void PackedNames::Add(std::string_view name) {
    name = name.substr(0, 255); // NAME_MAX: a directory entry holds no longer name
    starts_.push_back(static_cast<std::uint32_t>(chars_.size()));
    chars_.push_back(static_cast<char>(name.size()));
    chars_.append(name);
}

void PackedNames::Clear() {
    chars_.clear();
    starts_.clear();
}

bool PackedNames::SortAndKeep(std::size_t budget) {
    const auto name = [this](std::uint32_t start) { return At(start); };
    std::sort(starts_.begin(), starts_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return NameOrderLess(name(a), name(b)); });
    // A directory read while it changes may give a name twice.
    starts_.erase(std::unique(starts_.begin(), starts_.end(),
                              [&](std::uint32_t a, std::uint32_t b) { return name(a) == name(b); }),
                  starts_.end());
    std::size_t keep = 0;
    for (std::size_t bytes = 0; keep < starts_.size(); ++keep) {
        bytes += name(starts_[keep]).size() + 1 + sizeof(std::uint32_t);
        if (keep > 0 && bytes > budget) {
            break;
        }
    }
    const bool dropped = keep < starts_.size();
    starts_.resize(keep);
    // The kept names move down in the buffer in place, in the order they lie there, so the
    // buffer never needs a second copy.
    std::vector<std::uint32_t> byPlace(starts_);
    std::sort(byPlace.begin(), byPlace.end());
    std::vector<std::uint32_t> moved(byPlace.size());
    std::size_t end = 0;
    for (std::size_t i = 0; i < byPlace.size(); ++i) {
        const std::size_t length = name(byPlace[i]).size() + 1;
        std::memmove(&chars_[end], &chars_[byPlace[i]], length);
        moved[i] = static_cast<std::uint32_t>(end);
        end += length;
    }
    chars_.resize(end);
    for (std::uint32_t& start : starts_) {
        start = moved[static_cast<std::size_t>(
            std::lower_bound(byPlace.begin(), byPlace.end(), start) - byPlace.begin())];
    }
    return dropped;
}

} // namespace fennaway
