#include "cli/OutputFormats.h"

#include "exif/TextDecoding.h"
#include "export/ReportText.h"
#include "extract/ResultRows.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace fennaway::cli {
namespace {

constexpr std::size_t kFlushAt = 1u << 16;

// Calls `onTag(tag, value)` for each named-tag row of a file, the tag without its colon; a
// file without one gives a single call with an empty tag and the file's message.
template <typename OnTag> void ForEachTag(const FileResult& r, OnTag&& onTag) {
    bool any = false;
    std::string_view message;
    ForEachListingRow(r.info, [&](std::string_view tag, std::string_view value) {
        if (!tag.empty()) {
            tag.remove_suffix(1);
            onTag(tag, value);
            any = true;
        } else if (message.empty()) {
            message = value;
        }
    });
    if (!any)
        onTag(std::string_view(), message);
}

const char* StateName(exif::ParseState state) {
    switch (state) {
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
    void File(const FileResult& r, std::string& out) override {
        AppendRow(out, "FILE", r.path);
        ForEachListingRow(r.info,
                          [&](std::string_view t, std::string_view v) { AppendRow(out, t, v); });
    }

private:
    static void AppendRow(std::string& out, std::string_view tag, std::string_view value) {
        AppendEscapedCell(out, tag);
        out.push_back('\t');
        AppendEscapedCell(out, value);
        out.push_back('\n');
    }
};

class CsvFormat final : public OutputFormat {
public:
    void Begin(std::string& out) override { out += "file,tag,value\r\n"; }
    void File(const FileResult& r, std::string& out) override {
        ForEachTag(r, [&](std::string_view tag, std::string_view value) {
            AppendCsvField(out, r.path);
            out.push_back(',');
            AppendCsvField(out, tag);
            out.push_back(',');
            AppendCsvField(out, value);
            out += "\r\n";
        });
    }
};

class JsonFormat final : public OutputFormat {
public:
    void File(const FileResult& r, std::string& out) override {
        out += "{\"file\": ";
        AppendJsonString(out, r.path);
        out += ", \"state\": \"";
        out += StateName(r.state);
        out += "\", \"tags\": [";
        bool first = true;
        if (r.state == exif::ParseState::Parsed) {
            ForEachListingRow(r.info, [&](std::string_view tag, std::string_view value) {
                if (tag.empty())
                    return;
                tag.remove_suffix(1);
                out += first ? "{\"tag\": " : ", {\"tag\": ";
                first = false;
                AppendJsonString(out, tag);
                out += ", \"value\": ";
                AppendJsonString(out, value);
                out.push_back('}');
            });
        }
        out += "], \"error\": ";
        if (r.error.empty())
            out += "null";
        else
            AppendJsonString(out, r.error);
        out += "}\n";
    }
};

// The window's text report with every row ticked: all rows are needed for the widths, so
// they are kept until the end.
class ReportFormat final : public OutputFormat {
public:
    void File(const FileResult& r, std::string&) override {
        Add("FILE", r.path);
        ForEachListingRow(r.info, [&](std::string_view t, std::string_view v) { Add(t, v); });
    }
    void End(std::string& out) override {
        AppendRecord(out, "Tag", "Value");
        for (const auto& [tag, value] : rows_)
            AppendRecord(out, tag, value);
    }

private:
    void Add(std::string_view tag, std::string_view value) {
        tagWidth_ = std::max(tagWidth_, CodePointCount(tag));
        valueWidth_ = std::max(valueWidth_, CodePointCount(value));
        rows_.emplace_back(tag, value);
    }
    void AppendRecord(std::string& out, std::string_view tag, std::string_view value) const {
        AppendPaddedCell(out, tag, tagWidth_);
        AppendPaddedCell(out, value, valueWidth_);
        EndReportLine(out);
    }

    std::vector<std::pair<std::string, std::string>> rows_;
    std::size_t tagWidth_ = CodePointCount("Tag");
    std::size_t valueWidth_ = CodePointCount("Value");
};

} // namespace

void OutputSink::Flush(bool force) {
    if (!force && buffer_.size() < kFlushAt)
        return;
    if (!buffer_.empty()) {
        errno = 0;
        const std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
        const int error = errno;
        const bool complete = written == buffer_.size();
        buffer_.clear();
        if (!complete)
            throw OutputError(error != 0 ? std::strerror(error) : "write error");
    }
    if (force && std::fflush(stream_) != 0)
        throw OutputError(std::strerror(errno));
}

std::unique_ptr<OutputFormat> MakeOutputFormat(OutputMode mode) {
    switch (mode) {
    case OutputMode::Csv:
        return std::make_unique<CsvFormat>();
    case OutputMode::Json:
        return std::make_unique<JsonFormat>();
    case OutputMode::Report:
        return std::make_unique<ReportFormat>();
    case OutputMode::Rows:
        break;
    }
    return std::make_unique<RowsFormat>();
}

void AppendEscapedCell(std::string& out, std::string_view cell) {
    for (const char c : cell) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out.push_back(c);
        }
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
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.front());
        if (c >= 0x80) {
            const std::size_t n = exif::Utf8SequenceLength(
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
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

} // namespace fennaway::cli
