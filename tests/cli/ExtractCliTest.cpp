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
