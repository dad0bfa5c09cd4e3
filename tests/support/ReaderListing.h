#pragma once

#include "exif/ExifReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fennaway::testing {

// What the reader's outcome reads as one text: a file not parsed its message, a parsed one
// every entry as "Make: Canon" and CR LF. The text the window once split into its rows, kept
// to check the rows against and to state a read's outcome in one string.
inline std::string ListingOf(const exif::ExifReader& reader) {
    std::string listing(reader.Message());
    reader.ForEachEntry([&](std::string_view tag, std::string_view text) {
        listing.append(tag).append(" ").append(text).append("\r\n");
    });
    return listing;
}

// A read that throws its failure, for tests that check a failure as the window's error box
// receives it.
inline void ReadOrThrow(exif::ExifReader& reader, const std::string& path) {
    if (std::optional<exif::ExifError> failure = reader.Read(path))
        throw std::move(*failure);
}

} // namespace fennaway::testing
