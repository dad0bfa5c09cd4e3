#include "cli/OutputFormats.h"

#include "rows/ReportText.h"
#include "rows/ResultRows.h"
#include "shared/EscapedText.h"
#include "shared/Utf8.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fennaway::cli {
namespace {

constexpr std::size_t kFlushAt = 1u << 16;
constexpr char kHex[] = "0123456789abcdef";

// The text a file without named entries shows in the machine formats: why it was not read,
// or the reader's message ("File is not in EXIF format."; empty for a file without entries).
std::string_view MessageOf(const FileResult& r) {
    if (r.Failed() && !r.error.empty())
        return r.error;
    return r.message;
}

// Calls onEntry(name, value) for every named entry: the machine formats leave unnamed ones
// out. The value is the entry's text, or with `stored` its stored value.
template <typename OnEntry>
void ForEachNamedEntry(const FileResult& r, bool stored, OnEntry&& onEntry) {
    if (stored) {
        r.entries.ForEachEntryWithStored(
            [&](std::string_view tag, std::string_view, std::string_view value) {
                if (IsShownEntry(tag))
                    onEntry(EntryName(tag), value);
            });
        return;
    }
    r.ForEachEntry([&](std::string_view tag, std::string_view text) {
        if (IsShownEntry(tag))
            onEntry(EntryName(tag), text);
    });
}

const char* StateName(const FileResult& r) {
    if (r.Failed())
        return "Failed";
    switch (r.state) {
    case exif::ParseState::Parsed:
        return "Parsed";
    case exif::ParseState::NotExif:
        return "NotExif";
    case exif::ParseState::Failed:
        break;
    }
    return "Failed";
}

class RowsFormat final : public OutputFormat {
public:
    // A file's rows are written in place into room for the most they can take, then cut to
    // what was written: no growth check per row. A row takes at most twice its cells and
    // two bytes: an entry's first row its Tag cell and a line of its text, every further row
    // a line that a CR LF of the text comes before. Then the separator, or the message.
    void File(const FileResult& r, std::string& out) override {
        const std::size_t start = out.size();
        out.resize(start + 2 * (kFileRowTag.size() + r.path.size()) + 2 + 2 * r.entries.Bytes() +
                   2 * r.entries.Count() + 2 * r.message.size() + 2);
        char* p = out.data() + start;
        ForEachResultRow(r.path, r,
                         [&](std::string_view t, std::string_view v) { p = AppendRow(p, t, v); });
        out.resize(static_cast<std::size_t>(p - out.data()));
    }

private:
    static char* AppendRow(char* p, std::string_view tag, std::string_view value) {
        p = WriteEscaped(p, tag);
        *p++ = '\t';
        p = WriteEscaped(p, value);
        *p++ = '\n';
        return p;
    }
};

class CsvFormat final : public OutputFormat {
public:
    explicit CsvFormat(bool stored) : stored_(stored) {}
    void Begin(std::string& out) override { out += "file,tag,value\r\n"; }
    void File(const FileResult& r, std::string& out) override {
        bool any = false;
        ForEachNamedEntry(r, stored_, [&](std::string_view name, std::string_view text) {
            AppendRecord(out, r.path, name, text);
            any = true;
        });
        if (!any)
            AppendRecord(out, r.path, std::string_view(), MessageOf(r));
    }

private:
    static void AppendRecord(std::string& out, std::string_view path, std::string_view tag,
                             std::string_view value) {
        AppendCsvField(out, path);
        out.push_back(',');
        AppendCsvField(out, tag);
        out.push_back(',');
        AppendCsvField(out, value);
        out += "\r\n";
    }

    bool stored_;
};

class JsonFormat final : public OutputFormat {
public:
    explicit JsonFormat(bool stored) : stored_(stored) {}
    void File(const FileResult& r, std::string& out) override {
        out += "{\"file\": ";
        AppendJsonString(out, r.path);
        // "file" shows a byte that is not UTF-8 as U+FFFD, so two such paths can read alike:
        // the path's bytes then follow in hex, which any script turns back into the name.
        if (!IsValidUtf8(r.path)) {
            out += ", \"file_hex\": \"";
            AppendHex(out, r.path);
            out.push_back('"');
        }
        out += ", \"state\": \"";
        out += StateName(r);
        out += "\", \"tags\": [";
        bool first = true;
        ForEachNamedEntry(r, stored_, [&](std::string_view name, std::string_view text) {
            out += first ? "{\"tag\": " : ", {\"tag\": ";
            first = false;
            AppendJsonString(out, name);
            out += ", \"value\": ";
            AppendJsonString(out, text);
            out.push_back('}');
        });
        out += "], \"error\": ";
        if (r.Failed())
            AppendJsonString(out, MessageOf(r));
        else
            out += "null";
        out += "}\n";
    }

private:
    bool stored_;
};

// The window's text report with every row ticked: all rows are needed for the widths, so
// they are kept until the end.
class ReportFormat final : public OutputFormat {
public:
    void File(const FileResult& r, std::string&) override {
        ForEachResultRow(r.path, r, [&](std::string_view t, std::string_view v) { Add(t, v); });
    }
    void End(std::string& out) override {
        AppendRecord(out, "Tag", "Value");
        for (const auto& [tag, value] : rows_)
            AppendRecord(out, tag, value);
    }

private:
    static ColumnWidth Captioned(std::string_view caption) {
        ColumnWidth width;
        width.Fit(caption);
        return width;
    }
    void Add(std::string_view tag, std::string_view value) {
        tagWidth_.Fit(tag);
        valueWidth_.Fit(value);
        rows_.emplace_back(tag, value);
    }
    void AppendRecord(std::string& out, std::string_view tag, std::string_view value) const {
        AppendPaddedCell(out, tag, tagWidth_.Value());
        AppendPaddedCell(out, value, valueWidth_.Value());
        EndReportLine(out);
    }

    std::vector<std::pair<std::string, std::string>> rows_;
    ColumnWidth tagWidth_ = Captioned("Tag");
    ColumnWidth valueWidth_ = Captioned("Value");
};

} // namespace

void OutputSink::Flush(bool force) {
    if (!force && buffer_.size() < kFlushAt)
        return;
    if (!buffer_.empty()) {
        std::string_view out = buffer_;
        if (terminal_) {
            shown_.clear();
            AppendForTerminal(shown_, buffer_);
            out = shown_;
        }
        errno = 0;
        const std::size_t written = std::fwrite(out.data(), 1, out.size(), stream_);
        const int error = errno;
        const bool complete = written == out.size();
        buffer_.clear();
        if (!complete)
            throw OutputError(error != 0 ? std::strerror(error) : "write error");
    }
    if (force && std::fflush(stream_) != 0)
        throw OutputError(std::strerror(errno));
}

std::unique_ptr<OutputFormat> MakeOutputFormat(OutputMode mode, bool storedValues) {
    switch (mode) {
    case OutputMode::Csv:
        return std::make_unique<CsvFormat>(storedValues);
    case OutputMode::Json:
        return std::make_unique<JsonFormat>(storedValues);
    case OutputMode::Report:
        return std::make_unique<ReportFormat>();
    case OutputMode::Rows:
        break;
    }
    return std::make_unique<RowsFormat>();
}

void AppendHex(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
}

void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    while (!text.empty()) {
        // A run of printable ASCII that needs no escape goes in whole.
        std::size_t plain = 0;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\')
                break;
            ++plain;
        }
        if (plain > 0) {
            out.append(text.data(), plain);
            text.remove_prefix(plain);
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text.front());
        if (c >= 0x80) {
            const std::size_t n = Utf8SequenceLength(
                {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
            if (n == 0) {
                out += "\xEF\xBF\xBD"; // U+FFFD for a byte that starts no valid sequence
                text.remove_prefix(1);
            } else {
                out += text.substr(0, n);
                text.remove_prefix(n);
            }
            continue;
        }
        text.remove_prefix(1);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            AppendHexByte(out, "\\u00", c); // the other controls and DEL
        }
    }
    out.push_back('"');
}

} // namespace fennaway::cli
