/*
 * Reads UTF-8 in two ways. Every strict check (length, decoding, validation) goes through
 * Utf8SequenceLength, which sets, per lead byte, the length and the allowed range of the second
 * byte. The counting helpers only ask whether each byte is a continuation byte.
 */
#include "shared/Utf8.h"

#include <cstring>

namespace fennaway {

std::size_t Utf8SequenceLength(std::span<const std::uint8_t> s) {
    if (s.empty())
        return 0;
    const std::uint8_t c = s[0];
    if (c < 0x80)
        return 1;
    std::size_t len;
    // Only the second byte's range depends on the lead; later bytes just need the form 10xxxxxx.
    std::uint8_t lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0; // no overlong forms
        if (c == 0xED)
            hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    } else {
        // Continuation bytes, the overlong leads 0xC0 and 0xC1, and leads from 0xF5 up start no
        // sequence.
        return 0;
    }
    if (s.size() < len || s[1] < lo || s[1] > hi)
        return 0;
    for (std::size_t k = 2; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return 0;
    }
    return len;
}

std::size_t DecodeUtf8Character(std::string_view text, char32_t& codePoint) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0)
        return 0;
    const auto* b = reinterpret_cast<const std::uint8_t*>(text.data());
    // The lead keeps only its payload bits: for length 3, 0x7F >> 3 = 0x0F keeps four. For
    // example, E2 82 AC gives 0x20AC.
    char32_t cp = length == 1 ? b[0] : b[0] & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (b[k] & 0x3F);
    codePoint = cp;
    return length;
}

bool IsValidUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // Runs of ASCII, eight bytes at a time.
        while (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i == n)
            break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = Utf8SequenceLength(s.subspan(i));
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::size_t CodePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        count += StartsCharacter(c);
    return count;
}

std::size_t CodePointCount(std::u16string_view utf16) {
    std::size_t count = utf16.size();
    // A low surrogate right after a high one joins it into one code point; any other surrogate
    // counts on its own.
    for (std::size_t i = 1; i < utf16.size(); ++i) {
        const bool low = utf16[i] >= 0xDC00 && utf16[i] <= 0xDFFF;
        const bool highBefore = utf16[i - 1] >= 0xD800 && utf16[i - 1] <= 0xDBFF;
        if (low && highBefore)
            --count;
    }
    return count;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        units += StartsCharacter(c);                            // one per character
        // A lead byte of 0xF0 or above starts a four-byte sequence, the only kind beyond U+FFFF.
        units += static_cast<unsigned char>(c) >= 0xF0 ? 1 : 0; // and a pair beyond U+FFFF
    }
    return units;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (StartsCharacter(text[i])) {
            // The check comes at the start of the next character, so the last character's
            // continuation bytes stay in. A count of 0 gives an empty view, and a text with no
            // more than `count` characters is returned whole.
            if (chars == count)
                return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

} // namespace fennaway
