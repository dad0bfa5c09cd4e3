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

bool IsValidUtf8(std::span<const std::uint8_t> bytes);
inline bool IsValidUtf8(std::string_view text) {
    return IsValidUtf8(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The length of the well-formed UTF-8 sequence that `bytes` starts with (1 to 4), or 0 when
// they start with none: no overlong forms, surrogates or code points above U+10FFFF.
std::size_t Utf8SequenceLength(std::span<const std::uint8_t> bytes);

// Only the bytes 32..127, in order.
std::string PrintableOnly(std::span<const std::uint8_t> bytes);
void AppendPrintable(TextBuffer& out, std::span<const std::uint8_t> bytes);

void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace fennaway::exif
