#include "cli/PathSource.h"
#include "../exif/ReaderHelpers.h"

#include <gtest/gtest.h>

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

Paths Drain(const CliOptions& options, std::vector<std::unique_ptr<PathList>> lists,
            Paths* failures = nullptr) {
    PathSource source(options, std::move(lists), [&](const std::string& what, const std::string&) {
        if (failures)
            failures->push_back(what);
    });
    Paths paths;
    std::string path;
    while (source.Next(path))
        paths.push_back(path);
    return paths;
}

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
        {std::string("a\0b\n", 4), false, {std::string("a\0b", 3)}}, // read as it stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        auto list = ListOf(c.content, c.nullSeparated);
        Paths names;
        std::string name;
        while (list->Next(name))
            names.push_back(name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(list->Error(), "");
    }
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
