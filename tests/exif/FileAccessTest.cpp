// The reader's file access. This file is built twice: into test_exif over the POSIX calls, and
// into test_exif_std_files over the standard library's fallback, so both keep one behaviour.
#include "exif/FileAccess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fennaway::exif {
namespace {

class FileAccess : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() /
               ("fennaway-files-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& content) const {
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << content;
        return Path(name);
    }

private:
    std::filesystem::path dir_;
};

std::string Pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>(i * 7 + i / 251);
    return text;
}

// Only a regular file with content is read, links followed; nothing else is ever opened, and
// what it is instead is told apart, with the system's reason where it gave one.
TEST_F(FileAccess, WhatIsReadAndWhatIsNot) {
    const std::string small = Pattern(10), large = Pattern(kWindowSize + 100);
    Write("small.jpg", small);
    Write("large.jpg", large);
    Write("empty.jpg", "");
    std::filesystem::create_directory(Path("folder"));
    std::filesystem::create_symlink(Path("small.jpg"), Path("link.jpg"));
    std::filesystem::create_symlink(Path("missing.jpg"), Path("dangling.jpg"));
    std::filesystem::create_symlink(Path("loop.jpg"), Path("loop.jpg"));
    ASSERT_EQ(::mkfifo(Path("pipe.jpg").c_str(), 0600), 0);

    struct Case {
        std::string name;
        StartRead result;
        std::string bytes;
        std::int64_t fileSize = 0;
        int error = 0;
    } const cases[] = {
        {"small.jpg", StartRead::Read, small, 10},
        {"link.jpg", StartRead::Read, small, 10},
        {"large.jpg", StartRead::Read, large.substr(0, kWindowSize), kWindowSize + 100},
        {"empty.jpg", StartRead::Empty, ""},
        {"folder", StartRead::Folder, ""},
        {"pipe.jpg", StartRead::NotRegular, ""}, // would block if opened
        {"/dev/null", StartRead::NotRegular, ""},
        {"dangling.jpg", StartRead::Missing, "", 0, ENOENT},
        {"missing.jpg", StartRead::Missing, "", 0, ENOENT},
        {"loop.jpg", StartRead::Missing, "", 0, ELOOP},
        {std::string(300, 'n'), StartRead::Missing, "", 0, ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileWindow window;
        ReadFileWindow(Path(c.name), window);
        EXPECT_EQ(window.result, c.result);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(window.bytes.data()), window.size),
                  c.bytes);
        EXPECT_EQ(window.fileSize, c.fileSize);
        EXPECT_EQ(window.error, c.error);
        FileStamp stamp;
        const auto whole = ReadRegularFile(Path(c.name), stamp);
        const bool regular = c.result == StartRead::Read || c.result == StartRead::Empty;
        EXPECT_EQ(whole.has_value(), regular);
        EXPECT_EQ(RegularFileStamp(Path(c.name)).has_value(), regular);
    }
}

// The whole file however large, with the stamp of what was read; an edit changes the stamp.
TEST_F(FileAccess, WholeFileAndItsStamp) {
    const std::string content = Pattern(200'000);
    const std::string path = Write("exif.ini", content);
    FileStamp stamp;
    EXPECT_EQ(ReadRegularFile(path, stamp), content);
    EXPECT_EQ(stamp.size, 200'000);
    EXPECT_EQ(RegularFileStamp(path), stamp);

    Write("exif.ini", content + "more");
    const auto edited = RegularFileStamp(path);
    ASSERT_TRUE(edited.has_value());
    EXPECT_NE(*edited, stamp);
    EXPECT_EQ(edited->size, 200'004);
}

} // namespace
} // namespace fennaway::exif
