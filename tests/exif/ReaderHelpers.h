/*
 * Supports the parser and reader tests by running an ExifReader over bytes or real files and
 * collecting what it reports. PlainReader points the reader at an ini path that cannot exist, so
 * no exif.ini on the test machine changes the listings. Read feeds bytes through ReadBytes, which
 * hands back a failure instead of throwing. Read checks that any failure is error 1 from
 * ReadMetaInfo, then stores the state, the error's description and ListingOf's text in an Outcome.
 * TempDir gives each file-based test its own folder and removes it when the object goes away.
 */
#pragma once

#include "ExifFixture.h"
#include "exif/ExifReader.h"
#include "support/ReaderListing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace fixture {

using fennaway::exif::ExifError;
using fennaway::exif::ExifReader;
using fennaway::exif::ParseState;
using fennaway::testing::ListingOf;
using fennaway::testing::ReadOrThrow;

// A reader whose exif.ini never exists.
inline ExifReader PlainReader() {
    return ExifReader::WithIniPath("/nonexistent/fennaway/exif.ini");
}

struct Outcome {
    // Read always overwrites state with the reader's own, so this default never reaches a test.
    ParseState state = ParseState::Parsed;
    std::string error; // description of error 1, empty when the read raised nothing
    std::string list;  // ListingOf afterwards
};

// Reads into the caller's reader, so a test can read several inputs in turn and see how one read
// affects the next.
inline Outcome Read(ExifReader& reader, const Bytes& bytes) {
    Outcome out;
    if (const std::optional<ExifError> failure = reader.ReadBytes(bytes)) {
        EXPECT_EQ(failure->Number(), 1);
        EXPECT_EQ(failure->Source(), "ReadMetaInfo");
        out.error = failure->Description();
    }
    out.state = reader.State();
    out.list = ListingOf(reader);
    return out;
}

inline Outcome Read(const Bytes& bytes) {
    ExifReader reader = PlainReader();
    return Read(reader, bytes);
}

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    // Two random numbers in the name keep parallel test runs from sharing a folder.
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("fennaway-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    // The error_code overload keeps the destructor from throwing when the folder is already gone
    // or cannot be removed.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is deleted so that two objects never remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    std::string Write(const std::string& name, std::string_view content) const {
        const auto p = path_ / name;
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before its path is returned. trunc replaces an earlier file of the same name.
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
