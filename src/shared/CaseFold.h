#pragma once

#include <string>
#include <string_view>

namespace fennaway {

// The two letter-case folds, side by side because they differ on purpose; do not merge them.
// Each keeps what users' own files already rely on:
// - exif.ini section and key names fold every capital of Windows-1252, the code page the
//   profiles were written in, so Š Œ Ž Ÿ find their small letters too.
// - File names (the wildcard and the listing order) fold ASCII and Latin-1 only, as scans
//   always have, so a folder lists the same files in the same order; Š and š stay apart.
// Folding either one further would change which keys are found or which files are listed.

// A profile name with its capitals folded; UTF-8 in and out (a fold never changes the length).
std::string FoldProfileName(std::string_view utf8);

// A file name's code point with its capital folded.
constexpr char32_t FoldFileNameCharacter(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    return c;
}

} // namespace fennaway
