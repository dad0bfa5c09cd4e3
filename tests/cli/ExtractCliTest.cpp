// fennaway-extract, run as a program.
#include "ExtractCliFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace fixture;
using extractcli::ExtractCli;
using extractcli::Result;
using fennaway::testing::ShellQuote;

TEST_F(ExtractCli, RowsOfEveryKindOfFile) {
    Blob blob;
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
    EXPECT_EQ(r.err, "fennaway-extract: " + missing +
                         ": File not found.\n"
                         "fennaway-extract: " +
                         empty +
                         ": the file is empty\n"
                         "fennaway-extract: " +
                         damaged + ": Unknown value type 13.\n");
}

// A FIFO or device is never opened: the run returns, and the rows of the files before it
// are written. An exif.ini beside the program that is not a regular file has no entries; one
// named with --ini is refused, since the user asked for it.
TEST_F(ExtractCli, FilesThatAreNotRegularFiles) {
    Blob blob;
    blob.ifd0 = {Short(274, 1)};
    const std::string photo = dir_.Write("a.jpg", blob.Build());
    const std::string fifo = (dir_.Path() / "pipe.jpg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string rows = "FILE\t" + photo + "\nOrientation:\t1\n\t\n";

    const Result r = Run({"--ini", dir_.Write("empty.ini", ""), photo, fifo, photo});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, rows + "FILE\t" + fifo + "\n\tCould not open the file.\n" + rows);
    EXPECT_EQ(r.err, "fennaway-extract: " + fifo + ": not a regular file\n");

    // A copy of the program in a folder of its own, so exif.ini beside it can be anything.
    const auto program = dir_.Path() / "program";
    std::filesystem::create_directory(program);
    std::filesystem::copy_file(exe_, program / "fennaway-extract");
    const std::string installed = exe_;
    exe_ = (program / "fennaway-extract").string();
    const auto ini = program / "exif.ini";
    const std::vector<std::function<void()>> makeIni = {
        [&] { ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0); },
        [&] { std::filesystem::create_directory(ini); },
        [&] { std::filesystem::create_symlink("/dev/zero", ini); },
    };
    for (const auto& make : makeIni) {
        std::filesystem::remove_all(ini);
        make();
        SCOPED_TRACE(ini.string());
        const Result beside = Run({photo});
        EXPECT_EQ(beside.status, 0);
        EXPECT_EQ(beside.out, rows);
        EXPECT_EQ(beside.err, "");
        const Result named = Run({"--ini", ini.string(), photo});
        EXPECT_EQ(named.status, 2);
        EXPECT_EQ(named.out, "");
        EXPECT_NE(named.err.find("not a readable file"), std::string::npos) << named.err;
    }
    exe_ = installed;
}

// A file that gives no bytes says why, in the same words on standard error, as the CSV value
// and as the JSON error; its row stays the window's.
TEST_F(ExtractCli, WhyAFileGaveNoBytes) {
    const std::filesystem::path d = dir_.Path();
    const std::string fifo = (d / "pipe.jpg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = (d / "loop.jpg").string();
    std::filesystem::create_symlink(loop, loop);
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {fifo, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {dir_.Write("empty.jpg", ""), "the file is empty"},
        {"/proc/self/status", "the file is empty"},
        {loop, "Too many levels of symbolic links"},
        {(d / std::string(300, 'n')).string(), "File name too long"},
        {(d / "missing.jpg").string(), "File not found."},
    };
    std::vector<std::string> args{"--no-ini"};
    std::string rows, csv = "file,tag,value\r\n", json, err;
    for (const Case& c : cases) {
        args.push_back(c.path);
        rows += "FILE\t" + c.path + "\n\tCould not open the file.\n";
        csv += c.path + ",," + c.reason + "\r\n";
        json += "{\"file\": \"" + c.path +
                "\", \"state\": \"Failed\", \"tags\": [], \"error\": \"" + c.reason + "\"}\n";
        err += "fennaway-extract: " + c.path + ": " + c.reason + "\n";
    }
    for (const auto& [mode, out] :
         {std::pair<std::string, std::string>{"", rows}, {"--csv", csv}, {"--json", json}}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> modeArgs = args;
        if (!mode.empty())
            modeArgs.insert(modeArgs.begin(), mode);
        const Result r = Run(modeArgs);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.err, err);
    }

    // A FIFO that -r finds in a folder: the same reason in its record as on standard error.
    const std::filesystem::path folder = d / "walked";
    std::filesystem::create_directory(folder);
    const std::string walkedFifo = (folder / "pipe.jpg").string();
    ASSERT_EQ(mkfifo(walkedFifo.c_str(), 0600), 0);
    const Result walked = Run({"--csv", "-r", folder.string()});
    EXPECT_EQ(walked.status, 1);
    EXPECT_EQ(walked.out, "file,tag,value\r\n" + walkedFifo + ",,not a regular file\r\n");
    EXPECT_EQ(walked.err, "fennaway-extract: " + walkedFifo + ": not a regular file\n");
}

// Error lines escape the file name as the rows do; a failed write says so and exits 1.
TEST_F(ExtractCli, ErrorLines) {
    const std::string missing = (dir_.Path() / "a\nb\tc\\d.jpg").string();
    const std::string d = dir_.Path().string();
    const Result r = Run({missing});
    EXPECT_EQ(r.out, "FILE\t" + d + "/a\\nb\\tc\\\\d.jpg\n\tCould not open the file.\n");
    EXPECT_EQ(r.err, "fennaway-extract: " + d + "/a\\nb\\tc\\\\d.jpg: File not found.\n");

    const Result full = Run({missing}, "LC_ALL=C", " >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "fennaway-extract: cannot write the rows to standard output: "
                        "No space left on device\n");
}

// Numbers use the locale's decimal separator, as the window does; "." when that is not one
// ASCII character.
TEST_F(ExtractCli, DecimalSeparatorOfTheLocale) {
    Blob blob;
    blob.ifd0 = {Rational(282, 72, 1)};
    const std::string file = dir_.Write("a.jpg", blob.Build());
    struct C {
        const char* env;
        const char* shown;
    };
    for (const C& c : {C{"LC_ALL=C", "72.0"}, C{"LC_ALL=de_DE.UTF-8", "72,0"},
                       C{"LANG=C LC_NUMERIC=fr_FR.UTF-8", "72,0"}, C{"LANG=de_DE.UTF-8", "72,0"},
                       C{"LANG=de_DE.UTF-8 LC_ALL=C", "72.0"}, C{"LC_ALL=en_US.UTF-8", "72.0"},
                       C{"LC_ALL=ar_EG.UTF-8", "72.0"}}) {
        SCOPED_TRACE(c.env);
        EXPECT_EQ(Run({"--ini", dir_.Write("empty.ini", ""), file}, c.env).out,
                  "FILE\t" + file + "\nXResolution:\t" + c.shown + "\n\t\n");
    }
    EXPECT_NE(Run({"--help"}).out.find("LC_ALL=C gives \".\""), std::string::npos);
}

TEST_F(ExtractCli, IniOption) {
    Blob blob;
    blob.ifd0 = {Short(274, 1)};
    const std::string file = dir_.Write("a.jpg", blob.Build());
    const std::string ini = dir_.Write("my.ini", "[Orientation]\n1=top-left\n");
    EXPECT_EQ(Run({"--ini", ini, file}).out, "FILE\t" + file + "\nOrientation:\ttop-left\n\t\n");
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

// Option errors in getopt's words, followed by the pointer to the help; a file on the command
// line that cannot serve is no usage error and gets no such pointer. The help and the version
// fail when they cannot be written, as coreutils do.
TEST_F(ExtractCli, OptionErrorsAsGnuToolsGiveThem) {
    const std::string noIni = (dir_.Path() / "none.ini").string();
    const std::string noList = (dir_.Path() / "none.txt").string();
    const std::string tryHelp = "Try 'fennaway-extract --help'.\n";
    struct Case {
        std::vector<std::string> args;
        std::string redirect;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--json=1", "a.jpg"},
         "",
         2,
         "fennaway-extract: option '--json' doesn't allow an argument\n" + tryHelp},
        {{"a.jpg", "--re"},
         "",
         2,
         "fennaway-extract: option '--re' is ambiguous; possibilities: '--report' "
         "'--recursive'\n" +
             tryHelp},
        {{"--ini", noIni, "a.jpg"},
         "",
         2,
         "fennaway-extract: --ini " + noIni + ": not a readable file\n"},
        {{"--files-from", noList},
         "",
         2,
         "fennaway-extract: --files-from " + noList + ": No such file or directory\n"},
        {{"--help"}, " >/dev/full", 1, "fennaway-extract: write error: No space left on device\n"},
        {{"--version"}, " >&-", 1, "fennaway-extract: write error: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + c.redirect);
        const Result r = Run(c.args, "LC_ALL=C", c.redirect);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

// Short options bundle, options may follow the files, "--" ends them; the command's own
// messages and status 2 stay.
TEST_F(ExtractCli, GnuOptionForms) {
    Blob blob;
    blob.ifd0 = {Short(274, 6)};
    const std::string photo = dir_.Write("a.jpg", blob.Build());
    std::filesystem::create_directory(dir_.Path() / "f");
    dir_.Write("f/b.jpg", blob.Build());
    const std::string folder = (dir_.Path() / "f").string();
    const std::string ini = dir_.Write("empty.ini", "");
    const Result expected = Run({"--csv", "-r", "-j", "2", "--ini", ini, photo, folder});
    ASSERT_EQ(expected.status, 0) << expected.err;
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--csv", "-rj2", "--ini", ini, photo, folder},
             {photo, "-rj", "2", folder, "--csv", "--ini=" + ini},
             {photo, "--ini", ini, folder, "--jobs=2", "--csv", "--recursive"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected.out);
    }
    const Result unknown = Run({photo, "-rx"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "fennaway-extract: unknown option -x\n"
                           "Try 'fennaway-extract --help'.\n");
    const Result dashed = Run({"--ini", ini, "--", photo, "-r"});
    EXPECT_EQ(dashed.status, 1);
    EXPECT_EQ(dashed.out,
              "FILE\t" + photo + "\nOrientation:\t6\n\t\nFILE\t-r\n\tCould not open the file.\n");
}

// --files-from: after the file arguments, in order, from a file or standard input; lines or
// NUL-ended names; -r opens the folders named there.
TEST_F(ExtractCli, FilesFromAList) {
    Blob blob;
    blob.ifd0 = {Short(274, 1)};
    const std::string a = dir_.Write("a.jpg", blob.Build());
    const std::string odd = dir_.Write("line\nbreak.jpg", blob.Build());
    const std::string cr = dir_.Write("cr.jpg\r", blob.Build());
    std::filesystem::create_directory(dir_.Path() / "f");
    const std::string inFolder = dir_.Write("f/b.jpg", blob.Build());
    const std::string folder = (dir_.Path() / "f").string();
    const std::string ini = dir_.Write("empty.ini", "");
    const auto rows = [](const std::string& path) {
        return "FILE\t" + path + "\nOrientation:\t1\n\t\n";
    };
    const auto escaped = [](std::string path) { return path.replace(path.find('\n'), 1, "\\n"); };

    const std::string lines = dir_.Write("lines.txt", a + "\n\n" + cr + "\n" + folder + "\n");
    Result r = Run({"--ini", ini, "--files-from", lines, "-r", a});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, rows(a) + rows(a) + "FILE\t" + dir_.Path().string() + "/cr.jpg\\r\n" +
                         "Orientation:\t1\n\t\n" + rows(inFolder));

    const std::string nul = dir_.Write("nul.list", odd + '\0' + a + '\0');
    r = Run({"--ini", ini, "-0", "--files-from", "-"}, "LC_ALL=C", " <" + ShellQuote(nul));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, rows(escaped(odd)) + rows(a));

    // An empty list and no files: nothing to do, and nothing went wrong.
    r = Run({"--files-from", "-"}, "LC_ALL=C", " </dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    // A list that cannot be opened is refused before anything is read.
    for (const std::string& list : {(dir_.Path() / "none.txt").string(), folder}) {
        r = Run({a, "--files-from", list});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("fennaway-extract: --files-from " + list + ": ")) << r.err;
    }
}

// A list entry too long to be a path is refused by its number and the run goes on, without
// the entry ever held in memory: under a limit far below its size the rows of the photos on
// either side still come out.
TEST_F(ExtractCli, ListEntryLongerThanAPath) {
    Blob blob;
    blob.ifd0 = {Short(274, 1)};
    const std::string a = dir_.Write("a.jpg", blob.Build());
    const std::string ini = dir_.Write("empty.ini", "");
    const std::string rows = "FILE\t" + a + "\nOrientation:\t1\n\t\n";
    const std::string list = dir_.Write("list.txt", a + "\n" + std::string(5000, 'x') + "\n" + a);
    Result r = Run({"--ini", ini, "--files-from", list});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, rows + rows);
    EXPECT_EQ(r.err, "fennaway-extract: --files-from " + list +
                         ": entry 2 is longer than a path can be\n");

    // An entry that holds a NUL names no file the system can open: never the part before it.
    const std::string withNul =
        dir_.Write("nul.txt", a + "\n" + a + std::string(1, '\0') + "x\n" + a + "\n");
    r = Run({"--ini", ini, "--files-from", withNul});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, rows + rows);
    EXPECT_EQ(r.err, "fennaway-extract: --files-from " + withNul + ": entry 2 holds a NUL byte\n");

    // 100 MB of NUL bytes and no line feed, on a pipe. A sanitizer's shadow memory needs more
    // room than the limit leaves, and its slower reading less of the entry.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const std::string limit;
    const std::string zeros = "8000000";
#else
    const std::string limit = "prlimit --as=64000000 ";
    const std::string zeros = "100000000";
#endif
    runAs_ = "sh -c " +
             ShellQuote("{ printf '%s\\n' \"$1\"; head -c " + zeros + " /dev/zero; " +
                        "printf '\\n%s\\n' \"$1\"; } | " + limit +
                        "\"$0\" --ini \"$2\" -j2 --files-from -") +
             " ";
    r = Run({a, ini});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, rows + rows);
    EXPECT_EQ(r.err, "fennaway-extract: --files-from -: entry 2 is longer than a path can be\n");
}

// Under a memory limit that leaves room for a few threads' stacks only, -j 64 reads with the
// threads it could start and gives the output of one thread.
TEST_F(ExtractCli, ThreadsBeyondTheMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory needs more room than the limit leaves";
#endif
    std::string list;
    for (int i = 0; i < 40; ++i) {
        Blob blob;
        blob.ifd0 = {Short(274, static_cast<std::uint16_t>(i))};
        list += dir_.Write(std::to_string(i) + ".jpg", blob.Build()) + "\n";
    }
    const std::string listFile = dir_.Write("list.txt", list);
    const std::string ini = dir_.Write("empty.ini", "");
    const Result one = Run({"--ini", ini, "--files-from", listFile});
    ASSERT_EQ(one.status, 0) << one.err;
    runAs_ = "prlimit --as=30000000 ";
    const Result many = Run({"--ini", ini, "-j", "64", "--files-from", listFile});
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.out, one.out);
}

// A list whose read fails ends the run as an error, after the rows read before.
TEST_F(ExtractCli, ListThatCannotBeRead) {
    Blob blob;
    blob.ifd0 = {Short(274, 1)};
    const std::string a = dir_.Write("a.jpg", blob.Build());
    const Result r = Run({"--ini", dir_.Write("empty.ini", ""), a, "--files-from", "-"}, "LC_ALL=C",
                         " <" + ShellQuote(dir_.Path().string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FILE\t" + a + "\nOrientation:\t1\n\t\n");
    EXPECT_EQ(r.err, "fennaway-extract: --files-from -: Is a directory\n");
}

// --no-ini reads without the exif.ini beside the program.
TEST_F(ExtractCli, NoIni) {
    Blob blob;
    blob.ifd0 = {Short(274, 1)};
    const std::string photo = dir_.Write("a.jpg", blob.Build());
    const auto program = dir_.Path() / "program";
    std::filesystem::create_directory(program);
    std::filesystem::copy_file(exe_, program / "fennaway-extract");
    dir_.Write("program/exif.ini", "[Orientation]\n1=top-left\n");
    exe_ = (program / "fennaway-extract").string();
    EXPECT_EQ(Run({photo}).out, "FILE\t" + photo + "\nOrientation:\ttop-left\n\t\n");
    const Result r = Run({photo, "--no-ini"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "FILE\t" + photo + "\nOrientation:\t1\n\t\n");
}

// Threads hand files and results over in batches; whatever the count, the output is the
// output of one thread. (Also run under ThreadSanitizer by the test script.)
TEST_F(ExtractCli, JobsGiveTheOutputOfOneThread) {
    std::string list;
    for (int i = 0; i < 150; ++i) {
        const std::string name = std::to_string(i) + ".jpg";
        if (i % 9 == 4) {
            list += (dir_.Path() / ("missing" + name)).string();
        } else if (i % 6 == 1) {
            list += dir_.Write(name, std::string(20 + i, 'x'));
        } else {
            Blob blob;
            blob.ifd0 = {Short(274, static_cast<std::uint16_t>(i)), Ascii(271, name)};
            list += dir_.Write(name, blob.Build());
        }
        list += '\n';
    }
    const std::string listFile = dir_.Write("list.txt", list);
    const std::string ini = dir_.Write("empty.ini", "");
    for (const char* mode : {"--json", "--report"}) {
        const Result one = Run({mode, "--ini", ini, "-j1", "--files-from", listFile});
        EXPECT_EQ(one.status, 1);
        for (const char* jobs : {"-j2", "-j5", "-j64"}) {
            SCOPED_TRACE(std::string(mode) + " " + jobs);
            const Result many = Run({mode, "--ini", ini, jobs, "--files-from", listFile});
            EXPECT_EQ(many.status, one.status);
            EXPECT_EQ(many.out, one.out);
            EXPECT_EQ(many.err, one.err);
        }
    }
}

} // namespace

namespace {

// A JPEG whose Exif segment (Make: Canon) follows an XMP segment that fills the first 4096
// bytes.
std::string JpegWithExifAfterXmp() {
    Blob blob;
    blob.prefix.clear();
    blob.ifd0 = {Ascii(271, "Canon")};
    const Bytes exif = blob.Build();
    std::string jpeg = "\xFF\xD8\xFF\xE1";
    const std::size_t xmp = 5000;
    jpeg += static_cast<char>((xmp + 2) >> 8);
    jpeg += static_cast<char>((xmp + 2) & 0xFF);
    jpeg += std::string(xmp, 'x');
    jpeg += "\xFF\xE1";
    jpeg += static_cast<char>((exif.size() + 2) >> 8);
    jpeg += static_cast<char>((exif.size() + 2) & 0xFF);
    jpeg.append(exif.begin(), exif.end());
    jpeg += std::string("\xFF\xDA\x00\x02", 4) + std::string(100, 'i');
    return jpeg;
}

// Only --full-exif finds a segment past the first 4096 bytes.
TEST_F(ExtractCli, FullExifFindsTheSegmentAfterXmp) {
    const std::string file = dir_.Write("xmp.jpg", JpegWithExifAfterXmp());
    const std::string ini = dir_.Write("empty.ini", "");
    EXPECT_EQ(Run({"--ini", ini, file}).out, "FILE\t" + file + "\n\tFile is not in EXIF format.\n");
    EXPECT_EQ(Run({"--full-exif", "--ini", ini, file}).out,
              "FILE\t" + file + "\nMake:\tCanon\n\t\n");
}

// A JPEG longer than the 4096 bytes read, without EXIF data in them, gets a hint on standard
// error; the rows and the exit status stay those of a file without EXIF data.
TEST_F(ExtractCli, HintThatFullExifReadsFurther) {
    struct Case {
        const char* name;
        std::string bytes;
        bool hint;
    };
    const std::string jpegStart = "\xFF\xD8";
    const Case cases[] = {
        {"xmp.jpg", JpegWithExifAfterXmp(), true},
        {"just-longer.jpg", jpegStart + std::string(4095, 'x'), true},
        {"all-read.jpg", jpegStart + std::string(4094, 'x'), false},
        {"not-a-jpeg.jpg", std::string(5000, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir_.Write(c.name, c.bytes);
        const std::string hint =
            c.hint
                ? "fennaway-extract: " + file +
                      ": no EXIF data in the first 4096 bytes (use --full-exif to read further)\n"
                : "";
        const Result rows = Run({"--no-ini", file});
        EXPECT_EQ(rows.status, 0);
        EXPECT_EQ(rows.out, "FILE\t" + file + "\n\tFile is not in EXIF format.\n");
        EXPECT_EQ(rows.err, hint);
        const Result csv = Run({"--csv", "--no-ini", file});
        EXPECT_EQ(csv.status, 0);
        EXPECT_EQ(csv.err, hint);
        const Result full = Run({"--full-exif", "--no-ini", file});
        EXPECT_EQ(full.status, 0);
        EXPECT_EQ(full.err, "");
    }
}

} // namespace

namespace {

// -r names on standard error, in the order the scan meets them, what the window's scan rules
// leave out that a script may have expected; a folder that could not be read makes the status
// 1, the other rules do not. The documented silent rules stay silent.
TEST_F(ExtractCli, RecursiveNamesWhatItLeavesOut) {
    namespace fs = std::filesystem;
    const std::string notUtf8 = ": file left out: its name is not valid UTF-8";
    const std::string unsafe = ": folder left out: its name holds control characters, \"?\" or "
                               "bytes that are not UTF-8";
    const std::string refused = ": folder not read: Permission denied";
    const std::string atLimit = ": sub-folders left out: its path reaches 260 characters";
    ASSERT_EQ(chmod(dir_.Path().c_str(), 0755), 0);
    if (geteuid() == 0) // root opens any folder: run the program as nobody
        runAs_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

    struct Case {
        std::string name;
        // Files, folders (ending with "/"), links ("name -> target"), made in this order.
        std::vector<std::string> entries;
        std::vector<std::pair<std::string, fs::perms>> modes; // "" is the scanned folder
        std::vector<std::string> listed;                      // the rows' files, in order
        std::vector<std::string> err;                         // each a path and why
        int status;
    };
    // Folders whose path, with its separator, has exactly 260 characters: one with a
    // sub-folder (named), one without (nothing lost, nothing said); one of 259 is searched.
    const std::string limitRoot = (dir_.Path() / "limit").string();
    const std::size_t at260 = 260 - limitRoot.size() - 2;
    ASSERT_LT(at260, 255u);
    const std::string deep(at260, 'd'), leaf(at260, 'e'), near(at260 - 1, 'n');
    const fs::perms locked = fs::perms::none, writable = fs::perms::all;

    const Case cases[] = {
        {"names",
         {"a.jpg", "b\xff.jpg", "\xc0\xaf.jpg", "~\xff.jpg", "c\xff.txt", "sub/", "sub/c\xfe.jpg"},
         {},
         {"a.jpg"},
         {"b\xff.jpg" + notUtf8, "\xc0\xaf.jpg" + notUtf8, "sub/c\xfe.jpg" + notUtf8},
         0},
        {"folders",
         {"why?/", "why?/x.jpg", "tab\tname/", "tab\tname/x.jpg", "bad\xff/", "bad\xff/x.jpg",
          "ok/", "ok/x.jpg", "ok/c1\xc2\x85/", "ok/c1\xc2\x85/x.jpg", ".hidden/", ".hidden/x.jpg"},
         {},
         {".hidden/x.jpg", "ok/x.jpg"},
         {"bad\xff" + unsafe, "tab\\tname" + unsafe, "why?" + unsafe, "ok/c1\xc2\x85" + unsafe},
         0},
        {"refused",
         {"a.jpg", "locked/", "locked/x.jpg", "locked/deeper/", "locked/deeper/y.jpg", "open/",
          "open/z.jpg"},
         {{"locked", locked}},
         {"a.jpg", "open/z.jpg"},
         {"locked" + refused},
         1},
        {"named-refused", {"a.jpg"}, {{"", locked}}, {}, {refused}, 1},
        {"silent",
         {"a.jpg", "~lock.jpg", ".writable.jpg", ".Trash/", ".Trash/t.jpg", "kept/", "kept/k.jpg",
          "again -> kept", "up -> ..", "proc -> /proc"},
         {{".writable.jpg", writable}, {".Trash", writable}},
         {"a.jpg", "again/k.jpg"},
         {},
         0},
        {"limit",
         {deep + "/", deep + "/f.jpg", deep + "/s/", deep + "/s/g.jpg", leaf + "/", leaf + "/f.jpg",
          near + "/", near + "/s/", near + "/s/g.jpg"},
         {},
         {deep + "/f.jpg", leaf + "/f.jpg", near + "/s/g.jpg"},
         {deep + atLimit},
         0},
        // The walk's items come level by level, then each folder's files as they are listed.
        {"order",
         {"z\xff.jpg", "a?/", "locked/", "m/", "m/n\xff.jpg", "m/b?/"},
         {{"locked", locked}},
         {},
         {"a?" + unsafe, "locked" + refused, "m/b?" + unsafe, "z\xff.jpg" + notUtf8,
          "m/n\xff.jpg" + notUtf8},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = dir_.Path() / c.name;
        fs::create_directory(root);
        for (const std::string& entry : c.entries) {
            if (const auto arrow = entry.find(" -> "); arrow != std::string::npos)
                fs::create_directory_symlink(entry.substr(arrow + 4),
                                             root / entry.substr(0, arrow));
            else if (entry.ends_with('/'))
                fs::create_directory(root / entry);
            else
                dir_.Write(c.name + "/" + entry, std::string(100, 'x'));
        }
        for (const auto& [path, mode] : c.modes)
            fs::permissions(path.empty() ? root : root / path, mode);

        const Result r = Run({"-r", "--ext", "jpg", "--no-ini", root.string()});
        for (const auto& [path, mode] : c.modes) // so that the folder can be removed
            fs::permissions(path.empty() ? root : root / path, fs::perms(0755));

        std::string out, err;
        for (const std::string& file : c.listed)
            out += "FILE\t" + root.string() + "/" + file + "\n\tFile is not in EXIF format.\n";
        for (const std::string& line : c.err)
            err += "fennaway-extract: " + root.string() + (line.starts_with(':') ? "" : "/") +
                   line + "\n";
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(r.status, c.status);
    }
}

} // namespace
