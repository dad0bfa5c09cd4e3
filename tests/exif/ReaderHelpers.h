#pragma once

#include "ExifFixture.h"
#include "exif/clsEXIF.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace fixture {

using fennaway::exif::clsEXIF;
using fennaway::exif::ExifError;
using fennaway::exif::ParseState;

// A reader whose exif.ini never exists.
inline clsEXIF PlainReader() {
    return clsEXIF::WithIniPath("/nonexistent/fennaway/exif.ini");
}

struct Outcome {
    ParseState state = ParseState::Parsed;
    std::string error; // description of error 1, empty when the assignment raised nothing
    std::string list;  // ListInfo afterwards
};

// Reads `bytes` both ways, handing the failure back and throwing it; the two must agree to
// the letter, so every parser and formatter case checks the path without exceptions too.
inline Outcome Read(clsEXIF& reader, const Bytes& bytes) {
    const std::optional<ExifError> handed = reader.TryParseBytes("fixture.jpg", bytes);
    const ParseState handedState = reader.State();
    const std::string handedList = reader.ListInfo();

    Outcome out;
    try {
        reader.ParseBytes("fixture.jpg", bytes);
    } catch (const ExifError& e) {
        EXPECT_EQ(e.Number(), 1);
        EXPECT_EQ(e.Source(), "ReadMetaInfo");
        out.error = e.Description();
    }
    out.state = reader.State();
    out.list = reader.ListInfo();

    EXPECT_EQ(handed.has_value(), !out.error.empty());
    if (handed) {
        EXPECT_EQ(handed->Number(), 1);
        EXPECT_EQ(handed->Source(), "ReadMetaInfo");
        EXPECT_EQ(handed->Description(), out.error);
    }
    EXPECT_EQ(handedState, out.state);
    EXPECT_EQ(handedList, out.list);
    return out;
}

inline Outcome Read(const Bytes& bytes) {
    clsEXIF reader = PlainReader();
    return Read(reader, bytes);
}

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("fennaway-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    std::string Write(const std::string& name, std::string_view content) const {
        const auto p = path_ / name;
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        return p.string();
    }
    std::string Write(const std::string& name, const Bytes& content) const {
        return Write(
            name, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    }

private:
    std::filesystem::path path_;
};

} // namespace fixture
