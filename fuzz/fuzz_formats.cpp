// libFuzzer entry: the reader's outcome through the row rule and every output format of
// fennaway-extract, each read back and compared with what the reader's own records give. The first
// 4096 bytes are the image (all the reader looks at); bytes after them name the file.
#include "ParseBack.h"

#include "cli/FileResult.h"
#include "cli/OutputFormats.h"
#include "rows/ResultRows.h"
#include "shared/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace fennaway;

namespace {

// Prints the reason to stderr, then aborts so the fuzzer records the input as a crash.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_formats: %s\n", what);
        std::abort();
    }
}

// Runs a format's whole Begin, File, End sequence on one result, so every check sees complete
// one-file output.
std::string Format(cli::OutputMode mode, const cli::FileResult& result) {
    const auto format = cli::MakeOutputFormat(mode);
    std::string out;
    format->Begin(out);
    format->File(result, out);
    format->End(out);
    return out;
}

bool IsUtf8(std::string_view s) {
    return IsValidUtf8(s);
}

// A linear search that returns the first value stored under key. It returns null when the key is
// absent, and also for a non-object node, whose keys list is empty.
const parseback::Json* Member(const parseback::Json& object, std::string_view key) {
    for (std::size_t i = 0; i < object.keys.size(); ++i)
        if (object.keys[i] == key)
            return &object.items[i];
    return nullptr;
}

// The rows the reader's records give, built here from their listing (every entry as its
// name, ": ", its text and CR LF, or the message): the first line of each entry split at its
// first ":", one character skipped after it, unless the entry is unnamed ("Tag #"); every
// further line whole under an empty Tag cell; the final line break a separator.
std::vector<ResultRow> ExpectedRows(const cli::FileResult& r, const exif::ExifReader& reader) {
    // The listing opens with the reader's message, so text before the first entry is not matched
    // to any entry start and gives rows with an empty Tag cell.
    std::string listing(reader.Message());
    std::vector<std::size_t> entryStarts; // where each entry's first line starts
    reader.ForEachEntry([&](std::string_view tag, std::string_view text) {
        // Records each entry's offset in the listing, so a line that starts at one of these
        // offsets is known to open that entry.
        entryStarts.push_back(listing.size());
        listing.append(tag).append(" ").append(text).append("\r\n");
    });
    std::vector<ResultRow> rows{{"FILE", r.path}};
    std::size_t at = 0;
    std::size_t entry = 0;
    // An empty listing yields only the FILE row. Otherwise the piece after the last CR LF is read
    // as well; for a listing ending in CR LF that piece is empty and adds a row with two empty
    // cells.
    while (!listing.empty()) {
        std::size_t end = listing.find("\r\n", at);
        // When no CR LF follows, npos as the length takes the rest of the listing.
        const std::string line = listing.substr(at, end == std::string::npos ? end : end - at);
        const bool opensEntry = entry < entryStarts.size() && entryStarts[entry] == at;
        if (opensEntry)
            ++entry;
        if (!opensEntry) {
            rows.push_back({"", line});
        } else if (line.rfind("Tag #", 0) != 0) {
            // The Tag cell keeps the colon, and one character after it is skipped. If a multi-byte
            // UTF-8 character starts there, its continuation bytes (10xxxxxx) are skipped too, so
            // no partial character is left. For example, "Make: Foo" gives "Make:" and "Foo".
            const std::size_t colon = line.find(':');
            std::size_t value = colon + 2;
            while (value < line.size() && (static_cast<unsigned char>(line[value]) & 0xC0) == 0x80)
                ++value;
            rows.push_back({line.substr(0, colon + 1), line.substr(std::min(value, line.size()))});
        }
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    return rows;
}

// The named entries, as the machine formats write them.
std::vector<std::pair<std::string, std::string>> NamedEntries(const exif::ExifReader& reader) {
    std::vector<std::pair<std::string, std::string>> named;
    reader.ForEachEntry([&](std::string_view tag, std::string_view text) {
        // Unnamed entries are left out, and each name loses its last character, so "Make:" is
        // written as "Make".
        if (!tag.starts_with("Tag #"))
            named.emplace_back(std::string(tag.substr(0, tag.size() - 1)), std::string(text));
    });
    return named;
}

void CheckRows(const cli::FileResult& r, const exif::ExifReader& reader) {
    const std::vector<ResultRow> expected = ExpectedRows(r, reader);
    // The rows built from the FileResult and those built from the reader directly must both match
    // the listing rule.
    Check(ResultRowsOf(r.path, r) == expected, "the rows differ from the reader's records");
    Check(ResultRowsOf(r.path, reader) == expected, "the window's rows differ from the records");

    // The default output: one line per row, cells unescaped back to the rows.
    const std::string out = Format(cli::OutputMode::Rows, r);
    std::vector<ResultRow> back;
    std::size_t at = 0;
    // Each LF-ended line is one row. A tab moves from the Tag cell to the Value cell, and \\, \t,
    // \r and \n decode back; a raw LF inside a cell would split the row and fail the comparison.
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        Check(end != std::string::npos, "a row without its line feed");
        ResultRow row;
        std::string* cell = &row.tag;
        for (std::size_t i = at; i < end; ++i) {
            const char c = out[i];
            if (c == '\t') {
                // Only one raw tab may appear in a row, so any tab inside a value must be escaped.
                Check(cell == &row.tag, "a third cell in a row");
                cell = &row.value;
            } else if (c == '\\') {
                Check(i + 1 < end, "a lone backslash at a row's end");
                const char e = out[++i];
                Check(e == '\\' || e == 't' || e == 'r' || e == 'n', "an unknown escape");
                cell->push_back(e == 't' ? '\t' : e == 'r' ? '\r' : e == 'n' ? '\n' : '\\');
            } else {
                cell->push_back(c);
            }
        }
        // A line with no tab fails, even an empty one.
        Check(cell == &row.value, "a row without its tab");
        back.push_back(std::move(row));
        at = end + 1;
    }
    Check(back == expected, "the rows read back differ");
}

void CheckJson(const cli::FileResult& r, const exif::ExifReader& reader) {
    const std::string out = Format(cli::OutputMode::Json, r);
    // The output must be one line: it ends in LF, and that LF is its only one.
    Check(!out.empty() && out.back() == '\n' && out.find('\n') == out.size() - 1,
          "JSON is not one line");
    Check(IsUtf8(out), "JSON is not UTF-8");
    const auto doc = parseback::JsonReader(out).Document();
    Check(doc && doc->kind == parseback::Json::Kind::Object, "JSON does not parse");
    const auto* file = Member(*doc, "file");
    const auto* state = Member(*doc, "state");
    const auto* tags = Member(*doc, "tags");
    const auto* error = Member(*doc, "error");
    // A path that is not UTF-8 also comes as its bytes in hex.
    const auto* hex = Member(*doc, "file_hex");
    const bool utf8Path = IsUtf8(r.path);
    // The object must hold exactly file, state, tags and error, plus file_hex only when the path
    // is not UTF-8.
    Check(doc->keys.size() == (utf8Path ? 4u : 5u) && file && state && tags && error &&
              (hex != nullptr) == !utf8Path,
          "JSON members");
    if (utf8Path) {
        Check(file->text == r.path, "JSON file differs from the path");
    } else {
        std::string bytes;
        // Decodes lowercase hex only. For example, "ff" gives 15*16+15 = 255; uppercase digits
        // would decode wrong and fail the byte comparison.
        const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        for (std::size_t i = 0; i + 1 < hex->text.size(); i += 2)
            bytes.push_back(static_cast<char>(digit(hex->text[i]) * 16 + digit(hex->text[i + 1])));
        // The length test also catches an odd-length hex text, whose last digit the loop skips.
        Check(hex->text.size() == 2 * r.path.size() && bytes == r.path,
              "JSON file_hex differs from the path's bytes");
    }
    // Failed takes precedence over the reader's state, so a failed result reports "Failed"
    // whatever its state.
    Check(state->text == (r.Failed()                             ? "Failed"
                          : r.state == exif::ParseState::NotExif ? "NotExif"
                                                                 : "Parsed"),
          "JSON state");
    // error is null exactly when the result did not fail. Its text is compared only when the
    // result carries a non-empty error.
    Check((error->kind == parseback::Json::Kind::Null) == !r.Failed(), "JSON error");
    if (r.Failed() && !r.error.empty())
        Check(error->text == r.error, "JSON error differs from the reader's");
    const auto named = NamedEntries(reader);
    // Tags come in the reader's entry order, and each is an object with exactly the members tag
    // and value.
    Check(tags->kind == parseback::Json::Kind::Array && tags->items.size() == named.size(),
          "JSON tag count differs from the records");
    for (std::size_t i = 0; i < named.size(); ++i) {
        const auto& t = tags->items[i];
        const auto* name = Member(t, "tag");
        const auto* value = Member(t, "value");
        Check(t.keys.size() == 2 && name && value, "JSON tag members");
        Check(name->text == named[i].first && value->text == named[i].second,
              "a JSON tag differs from the reader's record");
    }
}

void CheckCsv(const cli::FileResult& r, const exif::ExifReader& reader) {
    const std::string out = Format(cli::OutputMode::Csv, r);
    const auto records = parseback::SplitCsv(out);
    Check(records.has_value(), "CSV does not split");
    // The header must be the first record; every record after it is checked against the expected
    // list.
    Check(!records->empty() && (*records)[0] == std::vector<std::string>{"file", "tag", "value"},
          "CSV header");
    std::vector<std::vector<std::string>> expected;
    const auto named = NamedEntries(reader);
    for (const auto& [name, text] : named)
        expected.push_back({r.path, name, text});
    // With no named entries, one record carries a message in its value cell. That is the error
    // when failed with one, otherwise empty text for Parsed, or a fixed text chosen by state.
    if (named.empty()) {
        const std::string message = r.Failed() && !r.error.empty()        ? r.error
                                    : r.state == exif::ParseState::Parsed ? std::string()
                                    : r.state == exif::ParseState::NotExif
                                        ? "File is not in EXIF format."
                                        : "Could not open the file.";
        expected.push_back({r.path, "", message});
    }
    // The four-iterator std::equal also requires both ranges to have the same length.
    Check(std::equal(records->begin() + 1, records->end(), expected.begin(), expected.end()),
          "CSV records differ from the reader's records");
}

// On a terminal nothing that a terminal acts on may stay, whatever the format.
void CheckTerminal(const cli::FileResult& r) {
    for (const auto mode : {cli::OutputMode::Rows, cli::OutputMode::Csv, cli::OutputMode::Json,
                            cli::OutputMode::Report}) {
        std::string shown;
        cli::AppendForTerminal(shown, Format(mode, r));
        // Rejects any C0 control except tab, CR and LF, rejects DEL, and rejects C1 controls in
        // their UTF-8 form: 0xC2 followed by a byte from 0x80 to 0x9F, such as C2 85.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto c = static_cast<unsigned char>(shown[i]);
            Check(c >= 0x20 || c == '\t' || c == '\r' || c == '\n', "a C0 control on a terminal");
            Check(c != 0x7F, "DEL on a terminal");
            Check(!(c == 0xC2 && i + 1 < shown.size() &&
                    (static_cast<unsigned char>(shown[i + 1]) & 0xE0) == 0x80),
                  "a C1 control on a terminal");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // At most kWindowSize bytes go to the reader, and the bytes after them become the path.
    // Without extra bytes, a fixed path holding a quote, a comma, CR LF and a non-UTF-8 byte
    // exercises CSV quoting and the file_hex branch.
    const std::size_t imageSize = size < exif::kWindowSize ? size : exif::kWindowSize;
    cli::FileResult result;
    result.path = size > imageSize ? std::string(reinterpret_cast<const char*>(data) + imageSize,
                                                 size - imageSize)
                                   : std::string("dir/a \"b\",\r\n\xFF.jpg");
    exif::ExifReader reader = exif::ExifReader::WithIniPath("/nonexistent/fennaway-fuzz/exif.ini");
    // The read error is stored first; TakeReaderOutcome then fills the result from the reader.
    if (const auto failure = reader.ReadBytes({data, imageSize}))
        result.error = failure->Description();
    cli::TakeReaderOutcome(result, reader);
    reader.ForEachEntry([](std::string_view tag, std::string_view text) {
        Check(IsUtf8(tag) && IsUtf8(text), "a record that is not UTF-8");
    });

    CheckRows(result, reader);
    CheckJson(result, reader);
    CheckCsv(result, reader);
    CheckTerminal(result);
    (void)Format(cli::OutputMode::Report, result);
    return 0;
}
