#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fennaway {

// File names in one character buffer with a 32-bit start each: a few bytes beyond the
// names themselves, where a std::string each costs about 90 bytes a name.
class PackedNames {
public:
    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    std::string_view operator[](std::size_t i) const { return At(starts_[i]); }
    std::string_view back() const { return (*this)[size() - 1]; }
    // What the names hold in memory, their starts counted.
    std::size_t Bytes() const { return chars_.size() + starts_.size() * sizeof(std::uint32_t); }

    void Add(std::string_view name);
    // Room for `bytes` of names without growing (and overshooting) on the way.
    void Reserve(std::size_t bytes) { chars_.reserve(bytes); }
    void Clear();
    // Gives back the room beyond the names, for names held a while.
    void ShrinkToFit() {
        chars_.shrink_to_fit();
        starts_.shrink_to_fit();
    }
    // Sorts the names into name order, drops repeated names, and keeps the first ones that
    // fit in `budget` bytes (one at least); true when some were dropped to fit.
    bool SortAndKeep(std::size_t budget);

private:
    std::string_view At(std::uint32_t start) const {
        return {chars_.data() + start + 1, static_cast<unsigned char>(chars_[start])};
    }

    std::string chars_; // each name after its length in one byte (a file name has 255 at most)
    std::vector<std::uint32_t> starts_;
};

} // namespace fennaway
