#include "cli/PathSource.h"
#include "../exif/ReaderHelpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>

namespace {

using fennaway::cli::CliOptions;
using fennaway::cli::PathList;
using fennaway::cli::PathSource;
using fixture::TempDir;
using Paths = std::vector<std::string>;

std::unique_ptr<PathList> ListOf(const std::string& content, bool nullSeparated) {
    // fmemopen keeps a pointer to the text: give it a copy that lives as long as the stream.
    static std::vector<std::unique_ptr<std::string>> keep;
    keep.push_back(std::make_unique<std::string>(content));
    std::FILE* stream = fmemopen(keep.back()->data(), keep.back()->size(), "rb");
    return std::make_unique<PathList>(stream, "list", nullSeparated, true);
}

// What a list gives, a refused entry as "#" and its number.
Paths ReadAll(PathList& list) {
    Paths got;
    std::string name;
    for (;;) {
        const PathList::Read read = list.Next(name);
        if (read == PathList::Read::End)
            return got;
        got.push_back(read == PathList::Read::Name ? name : "#" + std::to_string(list.Entry()));
    }
}

Paths Drain(const CliOptions& options, std::vector<std::unique_ptr<PathList>> lists,
            Paths* failures = nullptr) {
    PathSource source(options, std::move(lists),
                      [&](const std::string& what, const std::string& message) {
                          if (failures)
                              failures->push_back(what + ": " + message);
                      });
    Paths paths;
    std::string path;
    while (source.Next(path))
        paths.push_back(path);
    return paths;
}

const std::string kLongest(4095, 'p');

TEST(PathList, NamesOfALine) {
    struct Case {
        std::string content;
        bool nullSeparated;
        Paths names;
    };
    const std::vector<Case> cases = {
        {"a.jpg\nb c.jpg\n", false, {"a.jpg", "b c.jpg"}},
        {"a.jpg\n\n\nb.jpg", false, {"a.jpg", "b.jpg"}},       // empty lines; no final LF
        {"a.jpg\r\nb.jpg\r\n", false, {"a.jpg\r", "b.jpg\r"}}, // CR is part of the name
        {"\n", false, {}},
        {"", false, {}},
        {std::string("a\nb.jpg\0c\tx.jpg\0\0", 17), true, {"a\nb.jpg", "c\tx.jpg"}},
        {std::string("x\0y", 3), true, {"x", "y"}},
        {std::string("a\0b\n", 4), false, {std::string("a\0b", 3)}}, // whole: PathSource refuses it
        // A path holds at most 4095 bytes; a longer entry is refused by its number, empty
        // entries counted, and the list goes on after it.
        {"a\n" + kLongest + "\nb", false, {"a", kLongest, "b"}},
        {"a\n\n" + kLongest + "x\nb\n", false, {"a", "#3", "b"}},
        {kLongest + "\r\nb", false, {"#1", "b"}}, // the CR is part of the entry
        {kLongest + "xx", false, {"#1"}},         // no separator after it
        {std::string(100000, '\0') + "\na", false, {"#1", "a"}},
        {kLongest + '\0' + kLongest + "x" + '\0' + "c", true, {kLongest, "#2", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content.substr(0, 20)));
        auto list = ListOf(c.content, c.nullSeparated);
        EXPECT_EQ(ReadAll(*list), c.names);
        EXPECT_EQ(list->Error(), "");
    }
}

// A list whose read fails (here a folder given as standard input) is no complete list: the
// source names it and why.
TEST(PathList, ReadErrorIsRecorded) {
    TempDir dir;
    std::FILE* folder = fdopen(::open(dir.Path().c_str(), O_RDONLY), "rb");
    ASSERT_NE(folder, nullptr);
    std::vector<std::unique_ptr<PathList>> lists;
    lists.push_back(std::make_unique<PathList>(folder, "-", false, true));
    lists.push_back(ListOf("after.jpg\n", false));
    CliOptions options;
    options.inputs = {"first.jpg"};
    Paths failures;
    EXPECT_EQ(Drain(options, std::move(lists), &failures), (Paths{"first.jpg", "after.jpg"}));
    EXPECT_EQ(failures, (Paths{"--files-from -: Is a directory"}));
}

TEST(PathList, OpenRefusesWhatIsNoList) {
    TempDir dir;
    std::string error;
    EXPECT_EQ(PathList::Open((dir.Path() / "missing").string(), false, error), nullptr);
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(PathList::Open(dir.Path().string(), false, error), nullptr);
    EXPECT_EQ(error, "is a folder");
    EXPECT_NE(PathList::Open(dir.Write("l", "a\n"), false, error), nullptr);
}

// The file arguments first, then each list in turn; -r opens a folder from either.
TEST(PathSource, ArgumentsThenListsFoldersOpenedWithR) {
    TempDir dir;
    const std::string top = (dir.Path() / "top").string();
    std::filesystem::create_directories(top + "/sub");
    dir.Write("top/b.jpg", "x");
    dir.Write("top/a.JPG", "x");
    dir.Write("top/c.txt", "x");
    dir.Write("top/sub/d.jpg", "x");

    CliOptions options;
    options.inputs = {"1.jpg", top};
    const auto lists = [&] {
        std::vector<std::unique_ptr<PathList>> l;
        l.push_back(ListOf("2.jpg\n" + top + "\n", false));
        l.push_back(ListOf("3.jpg", false));
        return l;
    };
    EXPECT_EQ(Drain(options, lists()), (Paths{"1.jpg", top, "2.jpg", top, "3.jpg"}));

    options.recursive = true;
    options.extension = "jpg";
    const Paths folder = {top + "/a.JPG", top + "/b.jpg", top + "/sub/d.jpg"};
    Paths expected = {"1.jpg"};
    expected.insert(expected.end(), folder.begin(), folder.end());
    expected.push_back("2.jpg");
    expected.insert(expected.end(), folder.begin(), folder.end());
    expected.push_back("3.jpg");
    EXPECT_EQ(Drain(options, lists()), expected);
}

} // namespace
