// fennaway-extract's CSV, JSON and report, byte for byte, and what it shows on a terminal.
#include "ExtractCliFixture.h"
#include "cli/OutputFormats.h"
#include "support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace fixture;
using extractcli::ExtractCli;
using extractcli::Result;
using fennaway::testing::RunOnTerminal;

std::string CsvHeader() {
    return "file,tag,value\r\n";
}

std::string JsonLine(const std::string& file, const std::string& state, const std::string& tags,
                     const std::string& error) {
    return "{\"file\": " + file + ", \"state\": \"" + state + "\", \"tags\": [" + tags +
           "], \"error\": " + error + "}\n";
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    fennaway::cli::AppendHex(hex, bytes);
    return hex;
}

// One photo per value, named `name`, with the value as its ImageDescription.
std::string Photo(const TempDir& dir, const std::string& name, const std::string& value) {
    Blob blob;
    blob.ifd0 = {Ascii(270, value)};
    return dir.Write(name, blob.Build());
}

// Each value as the reader decodes it (always UTF-8), and the exact field and string that
// CSV and JSON must make of it: whole, however many line breaks, colons and quotes it holds.
TEST_F(ExtractCli, CsvAndJsonBytesOfValues) {
    std::string controls;
    std::string controlsJson = "\"";
    for (char c = 1; c < 0x20; ++c) {
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        controls += c;
        static constexpr char kHex[] = "0123456789abcdef";
        controlsJson += std::string("\\u00") + kHex[c >> 4] + kHex[c & 15];
    }
    controls += '\x7F';
    controlsJson += "\\u007f\"";

    struct Case {
        std::string stored; // the bytes of the entry
        std::string csv;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""},
        {"a,b", "\"a,b\"", "\"a,b\""},
        {"Holiday\r\nDateTimeOriginal: 1999:01:01 00:00:00",
         "\"Holiday\r\nDateTimeOriginal: 1999:01:01 00:00:00\"",
         "\"Holiday\\r\\nDateTimeOriginal: 1999:01:01 00:00:00\""},
        {"a,b \"q\"\nline2\r\nline3", "\"a,b \"\"q\"\"\nline2\r\nline3\"",
         "\"a,b \\\"q\\\"\\nline2\\r\\nline3\""},
        {"lone\rcarriage return", "\"lone\rcarriage return\"", "\"lone\\rcarriage return\""},
        {"tab\there\\back: slash", "tab\there\\back: slash", "\"tab\\there\\\\back: slash\""},
        {controls, controls, controlsJson},
        {"caf\xE9 \x81", "caf\xC3\xA9 \xC2\x81", "\"caf\xC3\xA9 \xC2\x81\""}, // Windows-1252
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "\"Gr\xC3\xBC\xC3\x9F"
         "e\""},
    };
    std::vector<std::string> files;
    std::string csv = CsvHeader();
    std::string json;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        files.push_back(Photo(dir_, "v" + std::to_string(i) + ".jpg", cases[i].stored));
        csv += files.back() + ",ImageDescription," + cases[i].csv + "\r\n";
        json +=
            JsonLine("\"" + files.back() + "\"", "Parsed",
                     "{\"tag\": \"ImageDescription\", \"value\": " + cases[i].json + "}", "null");
    }
    files.insert(files.begin(), {"--ini", dir_.Write("empty.ini", "")});
    files.insert(files.begin(), "--csv");
    const Result c = Run(files);
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, csv);
    files.front() = "--json";
    const Result j = Run(files);
    EXPECT_EQ(j.status, 0) << j.err;
    EXPECT_EQ(j.out, json);
}

// Paths are bytes: CSV passes them on (quoted where needed); JSON, which must be UTF-8,
// shows a byte that starts no valid sequence as U+FFFD and adds the path's bytes in hex.
TEST_F(ExtractCli, CsvAndJsonBytesOfPaths) {
    const std::string d = dir_.Path().string();
    struct Case {
        std::string name;
        std::string csv;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"q\"uote,comma.jpg", "\"" + d + "/q\"\"uote,comma.jpg\"",
         "\"" + d + "/q\\\"uote,comma.jpg\""},
        {"line\nbreak.jpg", "\"" + d + "/line\nbreak.jpg\"", "\"" + d + "/line\\nbreak.jpg\""},
        {"caf\xE9\x1F.jpg", d + "/caf\xE9\x1F.jpg",
         "\"" + d + "/caf\xEF\xBF\xBD\\u001f.jpg\", \"file_hex\": \"" + Hex(d + "/caf") +
             "e91f2e6a7067\""},
        {"\xC3\xA9t\xC3\xA9\xFF.jpg", d + "/\xC3\xA9t\xC3\xA9\xFF.jpg",
         "\"" + d + "/\xC3\xA9t\xC3\xA9\xEF\xBF\xBD.jpg\", \"file_hex\": \"" + Hex(d + "/") +
             "c3a974c3a9ff2e6a7067\""},
    };
    std::vector<std::string> args = {"--csv", "--ini", dir_.Write("empty.ini", "")};
    std::string csv = CsvHeader();
    std::string json;
    for (const Case& c : cases) {
        args.push_back(Photo(dir_, c.name, "x"));
        csv += c.csv + ",ImageDescription,x\r\n";
        json +=
            JsonLine(c.json, "Parsed", "{\"tag\": \"ImageDescription\", \"value\": \"x\"}", "null");
    }
    EXPECT_EQ(Run(args).out, csv);
    args.front() = "--json";
    EXPECT_EQ(Run(args).out, json);
}

// The report pads every cell to its column's widest text counted in characters, as the
// window's report does: a value of 64 characters and 76 bytes is the widest.
TEST_F(ExtractCli, ReportBytesWithAWideNonAsciiValue) {
    std::string value;
    for (int i = 0; i < 4; ++i)
        value += "Gr\xC3\xBC\xC3\x9F"
                 "e aus K\xC3\xB6ln! "; // 16 characters, 19 bytes
    const std::string file = Photo(dir_, "\xC3\xBC.jpg", value);
    ASSERT_LT(file.size(), 64u);
    const auto pad = [](const std::string& text, std::size_t chars, std::size_t width) {
        return text + std::string(width - chars, ' ') + "\t";
    };
    const std::size_t fileChars = file.size() - 1; // "ü" is two bytes
    const std::string expected = pad("Tag", 3, 17) + pad("Value", 5, 64) + "\r\n" +
                                 pad("FILE", 4, 17) + pad(file, fileChars, 64) + "\r\n" +
                                 pad("ImageDescription:", 17, 17) + pad(value, 64, 64) + "\r\n" +
                                 pad("", 0, 17) + pad("", 0, 64) + "\r\n";
    const Result r = Run({"--report", "--ini", dir_.Write("empty.ini", ""), file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
}

// CSV and JSON write numbers with "." whatever the locale, and exif.ini applies to that text;
// the rows and the report keep the window's separator.
TEST_F(ExtractCli, MachineFormatsUseADecimalPoint) {
    Blob blob;
    blob.ifd0 = {Rational(282, 72, 1), Rational(283, 28, 10)};
    const std::string file = dir_.Write("a.jpg", blob.Build());
    const std::string ini =
        dir_.Write("my.ini", "[XResolution]\n72.0=point\n[YResolution]\n2,8=comma\n");
    const std::string env = "LANG=de_DE.UTF-8";
    EXPECT_EQ(Run({"--ini", ini, file}, env).out,
              "FILE\t" + file + "\nXResolution:\t72,0\nYResolution:\tcomma\n\t\n");
    EXPECT_EQ(Run({"--csv", "--ini", ini, file}, env).out,
              CsvHeader() + file + ",XResolution,point\r\n" + file + ",YResolution,2.8\r\n");
    EXPECT_EQ(Run({"--json", "--ini", ini, file}, env).out,
              JsonLine("\"" + file + "\"", "Parsed",
                       "{\"tag\": \"XResolution\", \"value\": \"point\"}, "
                       "{\"tag\": \"YResolution\", \"value\": \"2.8\"}",
                       "null"));
    const std::string report = Run({"--report", "--ini", ini, file}, env).out;
    EXPECT_NE(report.find("72,0"), std::string::npos) << report;
}

// A file that is not read says why in the same words on standard error, as the CSV value and
// as the JSON error, and makes the status 1; its rows stay the window's.
TEST_F(ExtractCli, FailuresSayTheSameInEveryMode) {
    Blob bad;
    bad.ifd0 = {Field(271, 13, 1, 0)};
    const std::string damaged = dir_.Write("damaged.jpg", bad.Build());
    const std::string missing = (dir_.Path() / "missing.jpg").string();
    const std::string folder = (dir_.Path() / "folder").string();
    std::filesystem::create_directory(folder);
    Blob good;
    good.ifd0 = {Short(274, 1)};
    const std::string locked = dir_.Write("locked.jpg", good.Build());
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    if (geteuid() == 0) // root reads any file: run the program as nobody
        runAs_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const std::string ini = dir_.Write("empty.ini", "");
    ASSERT_EQ(chmod(ini.c_str(), 0644), 0);

    struct Case {
        std::string path;
        std::string why;
        std::string row; // the window's message row
    };
    for (const Case& c :
         {Case{damaged, "Unknown value type 13.", "Could not open the file."},
          Case{missing, "File not found.", "Could not open the file."},
          Case{folder, "is a folder (use -r to read the files in it)", "Could not open the file."},
          Case{locked, "Permission denied", "File is not in EXIF format."}}) {
        SCOPED_TRACE(c.path);
        const std::string err = "fennaway-extract: " + c.path + ": " + c.why + "\n";
        const Result rows = Run({"--ini", ini, c.path});
        EXPECT_EQ(rows.status, 1);
        EXPECT_EQ(rows.out, "FILE\t" + c.path + "\n\t" + c.row + "\n");
        EXPECT_EQ(rows.err, err);
        const Result csv = Run({"--csv", "--ini", ini, c.path});
        EXPECT_EQ(csv.status, 1);
        EXPECT_EQ(csv.out, CsvHeader() + c.path + ",," + c.why + "\r\n");
        EXPECT_EQ(csv.err, err);
        const Result json = Run({"--json", "--ini", ini, c.path});
        EXPECT_EQ(json.status, 1);
        EXPECT_EQ(json.out, JsonLine("\"" + c.path + "\"", "Failed", "", "\"" + c.why + "\""));
        EXPECT_EQ(json.err, err);
    }
}

// On a terminal the control characters that would act on it are shown escaped, in names and
// values and on standard error; into a pipe the bytes stay.
TEST_F(ExtractCli, ControlCharactersOnATerminal) {
    const std::string file = Photo(dir_, "a\x1B]0;x\x07.jpg", "red\x1B[31m \x7F\x81\x8D\tend");
    const std::string shownFile = dir_.Path().string() + "/a\\x1b]0;x\\x07.jpg";
    const std::string missing = dir_.Path().string() + "/no\x1B[2J.jpg";
    const std::string shownMissing = dir_.Path().string() + "/no\\x1b[2J.jpg";
    const std::string ini = dir_.Write("empty.ini", "");
    EXPECT_EQ(RunOnTerminal(exe_, {"--ini", ini, file, missing}).terminal,
              "FILE\t" + shownFile +
                  "\nImageDescription:\tred\\x1b[31m \\x7f\\u0081\\u008d\\tend\n\t\n" + "FILE\t" +
                  shownMissing + "\n\tCould not open the file.\n" +
                  "fennaway-extract: " + shownMissing + ": File not found.\n");
    EXPECT_EQ(RunOnTerminal(exe_, {"--json", "--ini", ini, file}).terminal,
              JsonLine("\"" + dir_.Path().string() + "/a\\u001b]0;x\\u0007.jpg\"", "Parsed",
                       "{\"tag\": \"ImageDescription\", \"value\": "
                       "\"red\\u001b[31m \\u007f\\u0081\\u008d\\tend\"}",
                       "null"));
    EXPECT_EQ(RunOnTerminal(exe_, {"--csv", "--ini", ini, file}).terminal,
              CsvHeader() + shownFile +
                  ",ImageDescription,red\\x1b[31m \\x7f\\u0081\\u008d\tend\r\n");

    const Result piped = Run({"--ini", ini, file});
    EXPECT_EQ(piped.out, "FILE\t" + file +
                             "\nImageDescription:\tred\x1B[31m \x7F\xC2\x81\xC2\x8D\\tend\n\t\n");
}

} // namespace
