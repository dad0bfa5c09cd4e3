// libFuzzer entry: the reader's outcome through the row rule and every output format of
// fennaway-extract, each read back and compared with the reader's own records. The first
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
#include <vector>

using namespace fennaway;

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_formats: %s\n", what);
        std::abort();
    }
}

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

const parseback::Json* Member(const parseback::Json& object, std::string_view key) {
    for (std::size_t i = 0; i < object.keys.size(); ++i)
        if (object.keys[i] == key)
            return &object.items[i];
    return nullptr;
}

// The named entries as the rows show them, up to the first text that holds a line break
// (the rows split that one, as the window does): the row rule must agree with the records.
void CheckRows(const cli::FileResult& r, const exif::clsEXIF& reader) {
    // The named rows follow the reader's entries up to the first text that holds a line break,
    // shown or not: from there the rows split the listing as the window does.
    std::vector<ResultRow> fromRecords{{"FILE", r.path}};
    bool complete = true;
    reader.ForEachEntry([&](std::string_view name, std::string_view text) {
        if (!complete)
            return;
        if (text.find("\r\n") != std::string_view::npos) {
            complete = false;
            return;
        }
        if (IsShownEntry(name))
            fromRecords.push_back({std::string(name) + ":", std::string(text)});
    });
    std::vector<ResultRow> named;
    for (const ResultRow& row : ResultRowsForFile(r.path, r.info))
        if (!row.tag.empty())
            named.push_back(row);
    if (complete)
        Check(named == fromRecords, "the rows' named tags differ from the reader's records");
    else
        Check(named.size() >= fromRecords.size() &&
                  std::equal(fromRecords.begin(), fromRecords.end(), named.begin()),
              "the rows before a split value differ from the reader's records");

    // The default output: one line per row, cells unescaped back to the rows.
    const std::string out = Format(cli::OutputMode::Rows, r);
    std::vector<ResultRow> back;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        Check(end != std::string::npos, "a row without its line feed");
        ResultRow row;
        std::string* cell = &row.tag;
        for (std::size_t i = at; i < end; ++i) {
            const char c = out[i];
            if (c == '\t') {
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
        Check(cell == &row.value, "a row without its tab");
        back.push_back(std::move(row));
        at = end + 1;
    }
    Check(back == ResultRowsForFile(r.path, r.info), "the rows read back differ");
}

void CheckJson(const cli::FileResult& r) {
    const std::string out = Format(cli::OutputMode::Json, r);
    Check(!out.empty() && out.back() == '\n' && out.find('\n') == out.size() - 1,
          "JSON is not one line");
    Check(IsUtf8(out), "JSON is not UTF-8");
    const auto doc = parseback::JsonReader(out).Document();
    Check(doc && doc->kind == parseback::Json::Kind::Object, "JSON does not parse");
    const auto* file = Member(*doc, "file");
    const auto* state = Member(*doc, "state");
    const auto* tags = Member(*doc, "tags");
    const auto* error = Member(*doc, "error");
    Check(doc->keys.size() == 4 && file && state && tags && error, "JSON members");
    if (IsUtf8(r.path))
        Check(file->text == r.path, "JSON file differs from the path");
    Check(state->text == (r.Failed()                             ? "Failed"
                          : r.state == exif::ParseState::NotExif ? "NotExif"
                                                                 : "Parsed"),
          "JSON state");
    Check((error->kind == parseback::Json::Kind::Null) == !r.Failed(), "JSON error");
    if (r.Failed() && !r.error.empty())
        Check(error->text == r.error, "JSON error differs from the reader's");
    Check(tags->kind == parseback::Json::Kind::Array && tags->items.size() == r.entries.size(),
          "JSON tag count differs from the records");
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        const auto& t = tags->items[i];
        const auto* name = Member(t, "tag");
        const auto* value = Member(t, "value");
        Check(t.keys.size() == 2 && name && value, "JSON tag members");
        Check(name->text == r.entries[i].name && value->text == r.entries[i].text,
              "a JSON tag differs from the reader's record");
    }
}

void CheckCsv(const cli::FileResult& r) {
    const std::string out = Format(cli::OutputMode::Csv, r);
    const auto records = parseback::SplitCsv(out);
    Check(records.has_value(), "CSV does not split");
    Check(!records->empty() && (*records)[0] == std::vector<std::string>{"file", "tag", "value"},
          "CSV header");
    std::vector<std::vector<std::string>> expected;
    for (const cli::EntryText& e : r.entries)
        expected.push_back({r.path, e.name, e.text});
    if (r.entries.empty()) {
        const std::string message = r.Failed() && !r.error.empty()        ? r.error
                                    : r.state == exif::ParseState::Parsed ? std::string()
                                                                          : r.info;
        expected.push_back({r.path, "", message});
    }
    Check(std::equal(records->begin() + 1, records->end(), expected.begin(), expected.end()),
          "CSV records differ from the reader's records");
}

// On a terminal nothing that a terminal acts on may stay, whatever the format.
void CheckTerminal(const cli::FileResult& r) {
    for (const auto mode : {cli::OutputMode::Rows, cli::OutputMode::Csv, cli::OutputMode::Json,
                            cli::OutputMode::Report}) {
        std::string shown;
        cli::AppendForTerminal(shown, Format(mode, r));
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
    const std::size_t imageSize = size < exif::kWindowSize ? size : exif::kWindowSize;
    cli::FileResult result;
    result.path = size > imageSize ? std::string(reinterpret_cast<const char*>(data) + imageSize,
                                                 size - imageSize)
                                   : std::string("dir/a \"b\",\r\n\xFF.jpg");
    exif::clsEXIF reader = exif::clsEXIF::WithIniPath("/nonexistent/fennaway-fuzz/exif.ini");
    try {
        reader.ParseBytes(result.path, {data, imageSize});
    } catch (const exif::ExifError& e) {
        result.error = e.Description();
    }
    cli::TakeReaderOutcome(result, reader);
    for (const cli::EntryText& e : result.entries)
        Check(IsUtf8(e.name) && IsUtf8(e.text), "a record that is not UTF-8");

    CheckRows(result, reader);
    CheckJson(result);
    CheckCsv(result);
    CheckTerminal(result);
    (void)Format(cli::OutputMode::Report, result);
    return 0;
}
