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

// Internal failure of one parse; the reader turns it into error 1 "ReadMetaInfo".
class ParseFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read past the end of the bytes being parsed; the reader words it for where they came from.
class OutsideData : public ParseFailure {
public:
    using ParseFailure::ParseFailure;
};

} // namespace fennaway::exif
