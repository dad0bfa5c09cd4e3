// fennaway-extract for scripts that choose what they read: --tags, --raw, and paths that are
// not UTF-8 in JSON.
#include "ExtractCliFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace fixture;
using extractcli::ExtractCli;
using extractcli::Result;

// The report's rows as "tag\tvalue\n" lines, padding and the caption row taken off.
std::string ReportAsRows(const std::string& report) {
    std::string rows;
    std::size_t at = report.find("\r\n"); // past the caption row
    while (at != std::string::npos && at + 2 < report.size()) {
        const std::size_t end = report.find("\r\n", at + 2);
        const std::string line = report.substr(at + 2, end - at - 2);
        const std::size_t tab = line.find('\t');
        const auto trimmed = [](std::string cell) {
            return cell.erase(cell.find_last_not_of(' ') + 1);
        };
        rows += trimmed(line.substr(0, tab)) + "\t" +
                trimmed(line.substr(tab + 1, line.size() - tab - 2)) + "\n";
        at = end;
    }
    return rows;
}

// Each selection in every mode: the chosen tags in the reader's order with their further
// lines, the file, message and separator rows as without it; an unnamed entry's further
// lines go with it.
TEST_F(ExtractCli, TagsChooseTheRowsOfEveryMode) {
    Blob blob;
    blob.ifd0 = {Ascii(270, "line1\r\nline2"), Ascii(271, "Canon"), Ascii(272, "X"),
                 Ascii(50000, "u1\r\nu2")};
    const std::string photo = dir_.Write("a.jpg", blob.Build());
    const std::string plain = dir_.Write("plain.txt", "no exif here");
    const std::string ini = dir_.Write("empty.ini", "");
    const std::string json2 =
        "{\"file\": \"" + plain + "\", \"state\": \"NotExif\", \"tags\": [], \"error\": null}\n";
    const std::string rows2 = "FILE\t" + plain + "\n\tFile is not in EXIF format.\n";
    const std::string csv2 = plain + ",,File is not in EXIF format.\r\n";

    struct Case {
        std::vector<std::string> tags;
        std::string rows; // of the photo; then the plain file's
        std::string csv;
        std::string jsonTags;
    };
    const std::vector<Case> cases = {
        {{"--tags", "make"},
         "Make:\tCanon\n\t\n",
         photo + ",Make,Canon\r\n",
         "{\"tag\": \"Make\", \"value\": \"Canon\"}"},
        {{"--tags", "Model", "--tags=IMAGEdescription"},
         "ImageDescription:\tline1\n\tline2\nModel:\tX\n\t\n",
         photo + ",ImageDescription,\"line1\r\nline2\"\r\n" + photo + ",Model,X\r\n",
         "{\"tag\": \"ImageDescription\", \"value\": \"line1\\r\\nline2\"}, "
         "{\"tag\": \"Model\", \"value\": \"X\"}"},
        {{"--tags", "DateTimeOriginal"}, "\t\n", photo + ",,\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tags));
        std::vector<std::string> args = c.tags;
        args.insert(args.end(), {"--ini", ini, photo, plain});
        const std::string rows = "FILE\t" + photo + "\n" + c.rows + rows2;
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, rows);
        EXPECT_EQ(ReportAsRows(Run([&] {
                                   auto a = args;
                                   a.insert(a.begin(), "--report");
                                   return a;
                               }())
                                   .out),
                  rows);
        args.insert(args.begin(), "--csv");
        EXPECT_EQ(Run(args).out, "file,tag,value\r\n" + c.csv + csv2);
        args.front() = "--json";
        EXPECT_EQ(Run(args).out, "{\"file\": \"" + photo +
                                     "\", \"state\": \"Parsed\", \"tags\": [" + c.jsonTags +
                                     "], \"error\": null}\n" + json2);
    }

    const Result unknown = Run({"--csv", "--tags", "Make,Maker", photo});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_TRUE(unknown.err.starts_with(
        "fennaway-extract: --tags: unknown tag 'Maker'; known tags: ImageDescription Make "))
        << unknown.err;
    EXPECT_TRUE(unknown.err.ends_with(" CFAPattern\nTry 'fennaway-extract --help'.\n"))
        << unknown.err;
}

std::uint32_t FloatBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// --raw: each value as stored, in both byte orders, whatever exif.ini would make of it.
TEST_F(ExtractCli, RawGivesTheStoredValues) {
    struct Case {
        Entry entry;
        std::string name;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {Rational(33434, 30, 1), "ExposureTime", "30/1"}, // shown as "0"
        {SRational(37380, -2, 3), "ExposureBiasValue", "-2/3"},
        {Rational(33437, 28, 0), "FNumber", "28/0"},
        {Rationals(318, 5, {{313, 1000}, {329, 1000}}), "WhitePoint", "313/1000 329/1000"},
        {Short(274, 6), "Orientation", "6"},
        {Ints(34855, 3, {100, 200, 65535}), "ISOSpeedRatings", "100 200 65535"},
        {Ints(34850, 8, {0xFFFD}), "ExposureProgram", "-3"},
        {Ints(41495, 9, {0xFFFFFFFF, 7}), "SensingMethod", "-1 7"},
        {Ints(37122, 11, {FloatBits(1.5f)}), "CompressedBitsPerPixel", "1.5"},
        {Ascii(271, "Canon"), "Make", "Canon"},
        {Bytes1(272, 2, std::string("EOS\0junk", 8)), "Model", "EOS"}, // shown "EOSjunk"
        {Ascii(305, "caf\xE9"), "Software", "caf\xC3\xA9"},            // Windows-1252
        {Undefined(36864, "0230"), "ExifVersion", "30 32 33 30"},
        {Undefined(37500, std::string("\0\xFF\x10"
                                      "A\n",
                                      5)),
         "MakerNote", "00 ff 10 41 0a"},
    };
    // exif.ini would restyle two of them, and make the Exif directory's offset unreadable.
    const std::string ini = dir_.Write(
        "my.ini", "[Orientation]\n6=rotated\n[Make]\nFormat=<@X>\n[ExifOffset]\nFormat=x@X\n");
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "II" : "MM");
        Blob blob;
        blob.little = little;
        for (std::size_t i = 0; i < cases.size(); ++i)
            (i % 2 == 0 ? blob.ifd0 : blob.exif).push_back(cases[i].entry);
        const std::string photo = dir_.Write("a.jpg", blob.Build());
        std::string csv = "file,tag,value\r\n";
        std::string json = "{\"file\": \"" + photo + "\", \"state\": \"Parsed\", \"tags\": [";
        const auto add = [&](const std::string& name, const std::string& stored) {
            csv += photo + "," + name + "," + stored + "\r\n";
            json += (json.ends_with("[") ? "{\"tag\": \"" : ", {\"tag\": \"") + name +
                    "\", \"value\": \"" + stored + "\"}";
        };
        for (std::size_t i = 0; i < cases.size(); i += 2)
            add(cases[i].name, cases[i].stored);
        add("ExifOffset", std::to_string(8 + 2 + 12 * (cases.size() / 2 + 1) + 4));
        for (std::size_t i = 1; i < cases.size(); i += 2)
            add(cases[i].name, cases[i].stored);
        json += "], \"error\": null}\n";

        const Result c = Run({"--csv", "--raw", "--ini", ini, photo});
        EXPECT_EQ(c.status, 0) << c.err;
        EXPECT_EQ(c.out, csv);
        EXPECT_EQ(Run({"--raw", "--json", "--ini", ini, photo}).out, json);

        // The presented values stay the default, exif.ini with them.
        const std::string shown = Run({"--csv", "--ini", ini, photo}).out;
        EXPECT_NE(shown.find(",ExposureTime,0\r\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find(",Orientation,rotated\r\n"), std::string::npos) << shown;
    }

    const Result refused = Run({"--raw", "--report", "x.jpg"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "fennaway-extract: --raw goes with --csv or --json\n"
                           "Try 'fennaway-extract --help'.\n");
}

// Two paths that differ only in bytes that are not UTF-8 come back from the JSON as their
// own bytes, read by a script's JSON parser; a UTF-8 path needs nothing more than "file".
TEST_F(ExtractCli, JsonPathsThatAreNotUtf8RoundTrip) {
    Blob blob;
    blob.ifd0 = {Short(274, 1)};
    const std::vector<std::string> paths = {dir_.Write("bad\xFF.jpg", blob.Build()),
                                            dir_.Write("bad\xFE.jpg", blob.Build()),
                                            dir_.Write("gr\xC3\xBC\xC3\x9F.jpg", blob.Build())};
    const std::string json =
        dir_.Write("out.jsonl", Run({"--json", "--no-ini", paths[0], paths[1], paths[2]}).out);
    // Each line's path as the script recovers it, in hex, and whether it needed file_hex.
    const std::string decoded = fennaway::testing::CommandOutput(
        "python3 -c \"import json,sys\n"
        "for line in open(sys.argv[1], encoding='utf-8'):\n"
        "    o = json.loads(line)\n"
        "    b = bytes.fromhex(o['file_hex']) if 'file_hex' in o else o['file'].encode()\n"
        "    print(b.hex(), 'file_hex' in o)\n\" " +
        extractcli::ShellQuote(json));
    std::string expected;
    for (const std::string& p : paths) {
        for (const unsigned char c : p) {
            static constexpr char kHex[] = "0123456789abcdef";
            expected += kHex[c >> 4];
            expected += kHex[c & 15];
        }
        expected += p == paths[2] ? " False\n" : " True\n";
    }
    EXPECT_EQ(decoded, expected);
}

} // namespace
