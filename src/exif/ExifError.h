#pragma once

#include <stdexcept>
#include <string>

namespace fennaway::exif {

// Raised by the reader; carries the three fields that the error box shows or the caller tests.
class ExifError : public std::runtime_error {
public:
    ExifError(int number, std::string source, std::string description)
        : std::runtime_error(description), number_(number), source_(std::move(source)),
          description_(std::move(description)) {}

    int Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }

private:
    int number_;
    std::string source_;
    std::string description_;
};

// The description of error 1 for a path that names no regular file (missing, a folder, a
// device): nothing was read.
inline constexpr const char* kFileNotFound = "File not found.";

// The description of a read outside the image bytes, as error 1 carries it.
inline constexpr const char* kOutsideWindow = "Data lies outside the first 4096 bytes of the file.";

} // namespace fennaway::exif
