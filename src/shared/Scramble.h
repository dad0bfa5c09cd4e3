#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fennaway {

// The sample-list scramble over bytes (the UTF-8 bytes of the text). Each byte gets the next
// key byte added, wrapping by 255 so results stay within 1..255. `perChar` runs once per byte
// (the caller yields to the event loop there). The key must not be empty.
std::string ScrambleText(std::string_view bytes, std::string_view key,
                         const std::function<void()>& perChar = {});
std::string UnscrambleText(std::string_view bytes, std::string_view key,
                           const std::function<void()>& perChar = {});

} // namespace fennaway
