#pragma once

#include <string>
#include <vector>

namespace fennaway::cli {

enum class OutputMode { Rows, Csv, Json, Report };

struct CliOptions {
    std::string iniPath; // empty: exif.ini beside the program
    OutputMode mode = OutputMode::Rows;
    bool recursive = false;
    std::string extension = "*";
    int jobs = 1;
    bool fullExif = false; // the whole Exif segment, wherever it lies before the image data
    std::vector<std::string> inputs;
};

// What the command line asks for: a run, the help, the version, or a usage error.
struct ParsedCommandLine {
    enum class Action { Run, Help, Version, UsageError } action = Action::Run;
    CliOptions options;
    std::string error; // the usage error's message
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

} // namespace fennaway::cli
