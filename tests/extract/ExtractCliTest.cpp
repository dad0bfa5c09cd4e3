// fennaway-extract, run as a program.
#include "../exif/ExifFixture.h"
#include "../exif/ReaderHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

using namespace fixture;

// The program's exit code, or -1 when it did not exit normally or could not be started, plus
// everything it wrote to each stream.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps s in single quotes for the shell and turns each quote inside it into '\'', so a'b becomes
// 'a'\''b' and no character in a name or argument is interpreted by the shell.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class ExtractCli : public testing::Test {
protected:
    void SetUp() override {
        // FENNAWAY_BIN_DIR comes from the build; an unbuilt program fails here with a clear
        // message instead of a shell error.
        if (!std::filesystem::exists(exe_))
            FAIL() << exe_ << " is missing: build the target fennaway-extract first";
    }

    Result Run(const std::vector<std::string>& args) {
        std::string cmd = Quote(exe_);
        for (const auto& a : args)
            cmd += " " + Quote(a);
        // stderr goes to a file because popen reads only stdout; the file is read after pclose, so
        // it holds the whole stream.
        const std::string errFile = (dir_.Path() / "stderr.txt").string();
        cmd += " 2>" + Quote(errFile);
        Result r;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
                r.out.append(buf, n);
            const int status = pclose(p);
            // WEXITSTATUS is valid only after WIFEXITED, so a program killed by a signal is
            // reported as -1.
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::ifstream in(errFile, std::ios::binary);
        r.err.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }

    std::string exe_ = std::string(FENNAWAY_BIN_DIR) + "/fennaway-extract";
    TempDir dir_;
};

TEST_F(ExtractCli, RowsOfEveryKindOfFile) {
    Blob blob;
    // Backslash, tab, CR LF and a lone LF in one value show how output is escaped and split.
    blob.ifd0 = {Ascii(271, "Canon"), Ascii(270, "a\\b\tc\r\nd\ne"), Short(256, 1)};
    blob.exif = {Ascii(36867, "2021:08:31 10:00:00")};
    const std::string exif = dir_.Write("tab\tname.jpg", blob.Build());
    const std::string plain = dir_.Write("plain.jpg", std::string(100, 'x'));
    const std::string empty = dir_.Write("empty.jpg", "");
    Blob bad;
    bad.ifd0 = {Field(271, 13, 1, 0)};
    const std::string damaged = dir_.Write("damaged.jpg", bad.Build());
    const std::string missing = (dir_.Path() / "missing.jpg").string();

    const Result r =
        Run({"--ini", dir_.Write("empty.ini", ""), exif, plain, missing, empty, damaged});
    EXPECT_EQ(r.status, 1); // some files could not be read
    const std::string d = dir_.Path().string();
    // IFD0 holds four entries here, three fields plus the Exif pointer, so the Exif directory
    // follows at 8 + 2 + 4 * 12 + 4 = 62. Only the readable file ends with a blank row, and a tab
    // in the file name is escaped the same way as one in a value.
    EXPECT_EQ(r.out, "FILE\t" + d +
                         "/tab\\tname.jpg\n"
                         "Make:\tCanon\n"
                         "ImageDescription:\ta\\\\b\\tc\n" // the CR LF splits the value into rows
                         "\td\\ne\n"
                         "ExifOffset:\t62\n"
                         "DateTimeOriginal:\t2021:08:31 10:00:00\n"
                         "\t\n"
                         "FILE\t" +
                         plain +
                         "\n\tFile is not in EXIF format.\n"
                         "FILE\t" +
                         missing +
                         "\n\tCould not open the file.\n"
                         "FILE\t" +
                         empty +
                         "\n\tCould not open the file.\n"
                         "FILE\t" +
                         damaged + "\n\tCould not open the file.\n");
    // stderr gives the cause for each failed file, while stdout keeps one generic line; the plain
    // file is not an error and has no stderr line.
    EXPECT_EQ(r.err, "fennaway-extract: " + missing +
                         ": File not found.\n"
                         "fennaway-extract: " +
                         empty +
                         ": File not found.\n"
                         "fennaway-extract: " +
                         damaged + ": Unknown value type 13.\n");
}

TEST_F(ExtractCli, IniOption) {
    Blob blob;
    blob.ifd0 = {Short(274, 1)};
    const std::string file = dir_.Write("a.jpg", blob.Build());
    // Maps Orientation's value 1 to a name, which replaces the number in the output.
    const std::string ini = dir_.Write("my.ini", "[Orientation]\n1=top-left\n");
    EXPECT_EQ(Run({"--ini", ini, file}).out, "FILE\t" + file + "\nOrientation:\ttop-left\n\t\n");
    // The --ini=path form and a -- before the files give the same result.
    EXPECT_EQ(Run({"--ini=" + ini, "--", file}).out,
              "FILE\t" + file + "\nOrientation:\ttop-left\n\t\n");
}

TEST_F(ExtractCli, HelpAndUsageErrors) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: fennaway-extract [OPTION]... FILE...")) << help.out;
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"--bogus", "a.jpg"}, {"--ini"}, {"--ini", "x.ini"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("fennaway-extract: ")) << r.err;
    }
    // after "--" an option-like name is a file
    const Result r = Run({"--", "--help"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FILE\t--help\n\tCould not open the file.\n");
}

} // namespace
