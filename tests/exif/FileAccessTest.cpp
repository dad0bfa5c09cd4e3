// The reader's file access. This file is built twice: into test_exif over the POSIX calls, and
// into test_exif_std_files over the standard library's fallback, so both keep one behaviour.
#include "exif/FileAccess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

#ifdef FENNAWAY_STD_FILE_ACCESS
constexpr int kRefusedError = 0; // the standard library's streams give no reason
#else
constexpr int kRefusedError = EACCES;
#endif

// What the reader's calls made of one path.
struct Outcome {
    StartRead result = StartRead::Missing;
    std::size_t size = 0;
    std::int64_t fileSize = 0;
    int error = 0;
    bool wholeRead = false;
    bool stamped = false;
};

Outcome Look(const std::string& path, std::string* bytes = nullptr) {
    Outcome outcome;
    FileWindow window;
    ReadFileWindow(path, window);
    outcome.result = window.result;
    outcome.size = window.size;
    outcome.fileSize = window.fileSize;
    outcome.error = window.error;
    if (bytes != nullptr)
        bytes->assign(reinterpret_cast<const char*>(window.bytes.data()), window.size);
    FileStamp stamp;
    outcome.wholeRead = ReadRegularFile(path, stamp).has_value();
    outcome.stamped = RegularFileStamp(path).has_value();
    return outcome;
}

// Look() as a user the kernel refuses what it refuses a user: in a child that drops root when
// this process is root, in this process otherwise.
Outcome LookAsUnprivilegedUser(const std::string& path) {
    if (::geteuid() != 0)
        return Look(path);
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        Outcome outcome;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            outcome = Look(path);
        const bool sent = ::write(ends[1], &outcome, sizeof outcome) == sizeof outcome;
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    Outcome outcome;
    const bool got = ::read(ends[0], &outcome, sizeof outcome) == sizeof outcome;
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(got && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return outcome;
}

// Only a regular file with content is read, links followed; nothing else is ever opened, and
// what it is instead is told apart, with the system's reason where it gave one. Every way of
// opening gives the same answers.
TEST_F(FileAccess, WhatIsReadAndWhatIsNot) {
    const std::string small = Pattern(10), large = Pattern(kWindowSize + 100);
    Write("small.jpg", small);
    Write("large.jpg", large);
    Write("empty.jpg", "");
    std::filesystem::create_directory(Path("folder"));
    std::filesystem::create_symlink(Path("small.jpg"), Path("link.jpg"));
    std::filesystem::create_symlink(Path("missing.jpg"), Path("dangling.jpg"));
    std::filesystem::create_symlink(Path("loop.jpg"), Path("loop.jpg"));
    std::filesystem::create_symlink(Path("folder"), Path("folder-link"));
    ASSERT_EQ(::mkfifo(Path("pipe.jpg").c_str(), 0600), 0);
    Write("locked.jpg", small);
    Write("locked-empty.jpg", "");
    ::chmod(Path("locked.jpg").c_str(), 0);
    ::chmod(Path("locked-empty.jpg").c_str(), 0);

    struct Case {
        std::string name;
        StartRead result;
        std::string bytes;
        std::int64_t fileSize = 0;
        int error = 0;
        bool unprivileged = false;
    } const cases[] = {
        {"small.jpg", StartRead::Read, small, 10},
        {"link.jpg", StartRead::Read, small, 10},
        {"large.jpg", StartRead::Read, large.substr(0, kWindowSize), kWindowSize + 100},
        {"empty.jpg", StartRead::Empty, ""},
        {"folder", StartRead::Folder, ""},
        {"folder-link", StartRead::Folder, ""},
        {"pipe.jpg", StartRead::NotRegular, ""}, // would block if opened
        {"/dev/null", StartRead::NotRegular, ""},
        {"/dev/zero", StartRead::NotRegular, ""}, // would never end if read
        {"dangling.jpg", StartRead::Missing, "", 0, ENOENT},
        {"missing.jpg", StartRead::Missing, "", 0, ENOENT},
        {"loop.jpg", StartRead::Missing, "", 0, ELOOP},
        {std::string(300, 'n'), StartRead::Missing, "", 0, ENAMETOOLONG},
        {"locked.jpg", StartRead::Unreadable, "", 0, kRefusedError, true},
        {"locked-empty.jpg", StartRead::Empty, "", 0, kRefusedError, true},
    };
    for (const OpenWay way :
         {OpenWay::ByNameTwice, OpenWay::ResolveOnce, OpenWay::ByWhereTheLastFileLay}) {
        SCOPED_TRACE(static_cast<int>(way));
        ChooseOpenWay(way);
        // Reads on a thread of their own, so that a FIFO opened by mistake fails the test instead
        // of hanging it: its writer end, opened here, lets a blocked open go.
        auto looked = std::async(std::launch::async, [&] {
            std::vector<std::pair<Outcome, std::string>> outcomes;
            for (const Case& c : cases) {
                std::string bytes;
                outcomes.emplace_back(c.unprivileged ? LookAsUnprivilegedUser(Path(c.name))
                                                     : Look(Path(c.name), &bytes),
                                      bytes);
            }
            return outcomes;
        });
        if (looked.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
            const int writer = ::open(Path("pipe.jpg").c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "a read blocked";
            if (writer >= 0)
                ::close(writer);
        }
        const auto outcomes = looked.get();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const auto& [outcome, bytes] = outcomes[i];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(outcome.result, c.result);
            EXPECT_EQ(outcome.size, c.bytes.size());
            if (!c.unprivileged) {
                EXPECT_EQ(bytes, c.bytes);
            }
            EXPECT_EQ(outcome.fileSize, c.fileSize);
            EXPECT_EQ(outcome.error, c.error);
            const bool regular = c.result == StartRead::Read || c.result == StartRead::Empty;
            EXPECT_EQ(outcome.wholeRead, regular && !c.unprivileged);
            EXPECT_EQ(outcome.stamped, regular || c.unprivileged);
        }
    }
    ChooseOpenWay(OpenWay::ByWhereTheLastFileLay);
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
