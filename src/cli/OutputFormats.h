#pragma once

#include "cli/CliOptions.h"
#include "cli/FileResult.h"
#include "shared/EscapedText.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fennaway::cli {

// Standard output could not be written; `what()` says why.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Buffered output to a stream; a failed write throws OutputError. For a terminal the
// control characters it would act on are shown escaped (AppendForTerminal).
class OutputSink {
public:
    explicit OutputSink(std::FILE* stream, bool terminal = false)
        : stream_(stream), terminal_(terminal) {}
    std::string& Buffer() { return buffer_; }
    // Writes the buffer out once it is large, or always when `force`.
    void Flush(bool force = false);

private:
    std::FILE* stream_;
    bool terminal_;
    std::string buffer_;
    std::string shown_; // the buffer as a terminal gets it
};

// Turns the results of one run into one output format.
class OutputFormat {
public:
    virtual ~OutputFormat() = default;
    virtual void Begin(std::string& /*out*/) {}
    virtual void File(const FileResult& result, std::string& out) = 0;
    virtual void End(std::string& /*out*/) {}
};

// With `storedValues`, CSV and JSON write each entry's stored value, not its text.
std::unique_ptr<OutputFormat> MakeOutputFormat(OutputMode mode, bool storedValues = false);

// Pieces the formats share, public for their tests.
void AppendCsvField(std::string& out, std::string_view field);  // RFC 4180
void AppendJsonString(std::string& out, std::string_view text); // invalid UTF-8 -> U+FFFD
// Every byte as two lowercase hex digits, for what JSON cannot carry whole.
void AppendHex(std::string& out, std::string_view bytes);

// Shared with the window's messages about file names.
using fennaway::AppendEscapedCell;
using fennaway::AppendForTerminal;

} // namespace fennaway::cli
