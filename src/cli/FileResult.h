#pragma once

#include "exif/clsEXIF.h"

#include <string>

namespace fennaway::cli {

// What reading one file gave: the reader's state, its listing and, for a failed read, the
// reader's error.
struct FileResult {
    std::string path;
    exif::ParseState state = exif::ParseState::Parsed;
    std::string info;
    std::string error; // empty unless the read failed
};

} // namespace fennaway::cli
