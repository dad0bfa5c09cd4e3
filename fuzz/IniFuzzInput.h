#pragma once

// The input of the exif.ini fuzz target: a 2-byte little-endian length L, L bytes of exif.ini
// text, then the image bytes. Shared by the target, the seed writer and the replay test.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fuzzinput {

struct IniAndImage {
    std::string_view ini;
    std::span<const std::uint8_t> image;
};

inline IniAndImage Split(std::span<const std::uint8_t> data) {
    if (data.size() < 2)
        return {{}, data};
    std::size_t length = data[0] | (std::size_t{data[1]} << 8);
    data = data.subspan(2);
    length = length < data.size() ? length : data.size();
    return {{reinterpret_cast<const char*>(data.data()), length}, data.subspan(length)};
}

inline std::vector<std::uint8_t> Join(std::string_view ini, std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(ini.size()),
                                  static_cast<std::uint8_t>(ini.size() >> 8)};
    out.insert(out.end(), ini.begin(), ini.end());
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

} // namespace fuzzinput
