#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fennaway::cli {

enum class OutputMode { Rows, Csv, Json, Report };

struct CliOptions {
    std::string iniPath; // empty: exif.ini beside the program, unless noIni
    bool noIni = false;  // read without any exif.ini
    OutputMode mode = OutputMode::Rows;
    bool recursive = false;
    std::string extension = "*";
    int jobs = 1;
    bool fullExif = false; // the whole Exif segment, wherever it lies before the image data
    std::vector<std::string> inputs;
    // Lists of further paths ("-" is standard input), read after `inputs`, in this order.
    std::vector<std::string> filesFrom;
    bool nullSeparated = false; // the lists' names end with NUL instead of a line feed
    // The tag numbers that --tags chose, in the order given; empty for every tag.
    std::vector<std::int32_t> tags;
    bool raw = false; // CSV and JSON give each value as the file stores it
    // --progress or --no-progress, the later one given; none: a line where it helps.
    std::optional<bool> progress;
};

// What the command line asks for: a run, the help, the version, or a usage error.
struct ParsedCommandLine {
    enum class Action { Run, Help, Version, UsageError } action = Action::Run;
    CliOptions options;
    std::string error; // the usage error's message
};

// GNU conventions: short options bundle (-rj2), options may follow the file names, and "--"
// ends the options.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

} // namespace fennaway::cli
