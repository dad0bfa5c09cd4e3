#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fennaway::exif {

// Bytes of a text value as UTF-8: kept whole when they are valid UTF-8, otherwise each byte
// taken as Windows-1252. NUL bytes stay; the formatter removes them afterwards.
std::string DecodeText(std::span<const std::uint8_t> bytes);

bool IsValidUtf8(std::span<const std::uint8_t> bytes);

// Only the bytes 32..127, in order.
std::string PrintableOnly(std::span<const std::uint8_t> bytes);

void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace fennaway::exif
