#pragma once

#include "TextBuffer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fennaway::exif {

// Bytes of a text value as UTF-8: kept whole when they are valid UTF-8, otherwise each byte
// taken as Windows-1252. NUL bytes stay; the formatter removes them afterwards.
std::string DecodeText(std::span<const std::uint8_t> bytes);
void AppendDecodedText(TextBuffer& out, std::span<const std::uint8_t> bytes);
// The same without its NULs, as an entry shows text values.
void AppendDecodedTextWithoutNuls(TextBuffer& out, std::span<const std::uint8_t> bytes);

// Only the bytes 32..127, in order.
std::string PrintableOnly(std::span<const std::uint8_t> bytes);
void AppendPrintable(TextBuffer& out, std::span<const std::uint8_t> bytes);

} // namespace fennaway::exif
