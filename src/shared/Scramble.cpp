#include "shared/Scramble.h"

#include <stdexcept>

namespace fennaway {

namespace {

template <typename Combine>
std::string Walk(std::string_view bytes, std::string_view key, const std::function<void()>& perChar,
                 Combine combine) {
    // The check comes before any output, so an empty key throws even for empty input.
    if (key.empty()) {
        throw std::invalid_argument("The scramble key must not be empty.");
    }
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    for (const char byte : bytes) {
        if (perChar) {
            perChar();
        }
        const int c = static_cast<unsigned char>(byte);
        const int k = static_cast<unsigned char>(key[at]);
        // The key repeats: with a three-byte key the fourth byte uses key[0] again.
        at = (at + 1) % key.size();
        out.push_back(static_cast<char>(static_cast<unsigned char>(combine(c, k))));
    }
    return out;
}

} // namespace

// Scrambling and unscrambling share one walk and differ only in the combine, and the two combines
// undo each other.
std::string ScrambleText(std::string_view bytes, std::string_view key,
                         const std::function<void()>& perChar) {
    // The wrap is 255, not 256, so a result never holds a zero byte.
    return Walk(bytes, key, perChar, [](int c, int k) {
        const int v = c + k;
        // For example, byte 200 with key byte 100 makes 300, which wraps to 45.
        return v > 255 ? v - 255 : v;
    });
}

std::string UnscrambleText(std::string_view bytes, std::string_view key,
                           const std::function<void()>& perChar) {
    return Walk(bytes, key, perChar, [](int c, int k) {
        const int v = c - k;
        // This undoes the wrap: 45 - 100 = -55 becomes 200 again. A difference of 0 becomes 255,
        // the byte that scrambled to its own key byte (255 + 100 = 355, wrapped to 100).
        return v < 1 ? v + 255 : v;
    });
}

} // namespace fennaway
