#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fennaway {

// Every reading of UTF-8 the programs make. Two readings, each where it belongs:
// - Strict, for bytes that may not be text (tag values, file names, paths from outside): a
//   character is a well-formed sequence, with no overlong forms, surrogates or code points
//   above U+10FFFF.
// - Counting, for text already known to be UTF-8 (rows, report cells, exif.ini values,
//   paths the scan keeps): every byte that does not continue a sequence starts a character.
//   No checks, a byte at a time.

// The length of the well-formed sequence that `bytes` starts with (1 to 4), or 0 when they
// start with none.
std::size_t Utf8SequenceLength(std::span<const std::uint8_t> bytes);
inline std::size_t Utf8SequenceLength(std::string_view text) {
    return Utf8SequenceLength(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The character `text` starts with: its length in bytes, with its code point in `codePoint`;
// 0, and `codePoint` untouched, when no well-formed sequence starts there.
std::size_t DecodeUtf8Character(std::string_view text, char32_t& codePoint);

bool IsValidUtf8(std::span<const std::uint8_t> bytes);
inline bool IsValidUtf8(std::string_view text) {
    return IsValidUtf8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Whether a byte starts a character when counting (it is no continuation byte).
inline bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Code points of a UTF-8 text, counted.
std::size_t CodePointCount(std::string_view utf8);
// Code points of a UTF-16 text: a surrogate pair counts once, a lone surrogate once.
std::size_t CodePointCount(std::u16string_view utf16);

// UTF-16 units of a UTF-8 text, counted: a character beyond U+FFFF takes two.
std::size_t Utf16Length(std::string_view utf8);

// Position after the character that starts at `pos` (the text's end at most).
inline std::size_t AfterNextChar(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return text.size();
    ++pos;
    while (pos < text.size() && !StartsCharacter(text[pos]))
        ++pos;
    return pos;
}

// The first `count` characters of `text`, counted.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

} // namespace fennaway
