// fennaway-extract: the rows that "Start Extrating" would add, for scripting.
#include "cli/CliOptions.h"
#include "cli/FolderFiles.h"
#include "cli/OutputFormats.h"
#include "cli/ReadInOrder.h"
#include "exif/FileAccess.h"
#include "exif/clsEXIF.h"
#include "locale/DecimalSeparator.h"
#include "platform/IniWatch.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace fennaway;

constexpr const char* kHelp =
    R"(Usage: fennaway-extract [OPTION]... FILE...

Reads the EXIF data of each FILE, in order, and prints the rows that Fennaway's
"Start Extrating" adds to its results list, one row per line:

  the Tag cell, a tab, the Value cell, a line feed

Each file gives a row "FILE" with its path, then one row per named tag, then an
empty row; a file without EXIF data, or one that cannot be read, gives a message
row instead of the tags. Inside a cell a backslash is written \\, a tab \t, a
carriage return \r and a line feed \n, so every row stays on one line.

A file that fails to read also gets the reader's error on standard error (its
name escaped as above), and the run goes on with the next file.

Numbers such as 2.8 use the decimal separator of the locale (LC_ALL, LC_NUMERIC,
LANG), as the window does; LC_ALL=C gives ".".

Output (one of):
  --csv        CSV (RFC 4180) with the header file,tag,value: one record per
               named tag (the tag without its colon); a file without tags gives
               one record with an empty tag and its message as the value
  --json       JSON lines, one object per file: {"file", "state" (Parsed,
               NotExif or Failed), "tags": [{"tag", "value"}...], "error"}
  --report     the window's text report, every row ticked: padded columns,
               a tab after every cell, CR LF line ends

Options:
  --ini PATH   restyle values with this exif.ini (default: exif.ini beside
               this program, if there is one)
  -r, --recursive
               read the files of each FOLDER argument and of all its
               sub-folders, in the order of the window's folder scan
  --ext EXT    with -r, only files with this extension (default: *, all)
  -j N         read with N threads; the output is the same as with one
  -h, --help   show this help
  --version    show the version
  --           treat every further argument as a file

Exit status: 0 when every file was read (with or without EXIF data), 1 when a
file could not be read or the output could not be written, 2 on a usage error or
an --ini that is not a readable file.
)";

std::string ProgramFolder(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "fennaway-extract: %s\nTry 'fennaway-extract --help'.\n", message.c_str());
    return 2;
}

bool IsReadableFile(const std::string& path) {
    return exif::RegularFileStamp(path).has_value() && ::access(path.c_str(), R_OK) == 0;
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

} // namespace

int main(int argc, char** argv) {
    const cli::ParsedCommandLine parsed =
        cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.action) {
    case cli::ParsedCommandLine::Action::Help:
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case cli::ParsedCommandLine::Action::Version:
        std::printf("fennaway-extract %s\n", FENNAWAY_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case cli::ParsedCommandLine::Action::UsageError:
        return Usage(parsed.error);
    case cli::ParsedCommandLine::Action::Run:
        break;
    }
    const cli::CliOptions& options = parsed.options;
    if (!options.iniPath.empty() && !IsReadableFile(options.iniPath))
        return Usage("--ini " + options.iniPath + ": not a readable file");

    const std::string programFolder = ProgramFolder(argv[0]);
    const char separator = LocaleDecimalSeparator();
    const auto plainReader = [&] {
        return options.iniPath.empty() ? exif::clsEXIF(programFolder)
                                       : exif::clsEXIF::WithIniPath(options.iniPath);
    };
    // Watched from before the first read, so that no edit slips between.
    IniWatch iniWatch(plainReader().IniPath(), IniWatch::Drain::OnClock);
    const auto makeReader = [&] {
        exif::clsEXIF reader = plainReader();
        reader.SetDecimalSeparator(separator);
        reader.SetIniChanges(&iniWatch);
        return reader;
    };

    std::vector<std::string> files;
    bool scanFailed = false;
    for (const std::string& input : options.inputs) {
        if (!options.recursive || !IsDirectory(input)) {
            files.push_back(input);
            continue;
        }
        cli::ForEachFileInTree(
            input, options.extension, [&](const std::string& path) { files.push_back(path); },
            [&](const std::string& failure) {
                scanFailed = true;
                std::string message = "fennaway-extract: ";
                cli::AppendEscapedCell(message, input);
                message += ": " + failure + "\n";
                std::fputs(message.c_str(), stderr);
            });
    }

    const auto format = cli::MakeOutputFormat(options.mode);
    cli::OutputSink out(stdout);
    bool anyFailed = false;
    try {
        format->Begin(out.Buffer());
        cli::ReadInOrder(files, options.jobs, makeReader, [&](cli::FileResult&& result) {
            format->File(result, out.Buffer());
            if (result.state == exif::ParseState::Failed) {
                anyFailed = true;
                // The error follows the rows it belongs to on a terminal.
                out.Flush(true);
                std::string message = "fennaway-extract: ";
                cli::AppendEscapedCell(message, result.path);
                message += ": ";
                message += IsDirectory(result.path) ? "is a folder (use -r to read the files in it)"
                                                    : result.error;
                message += '\n';
                std::fputs(message.c_str(), stderr);
            }
            out.Flush();
        });
        format->End(out.Buffer());
        out.Flush(true);
    } catch (const cli::OutputError& e) {
        std::fprintf(stderr, "fennaway-extract: cannot write the rows to standard output: %s\n",
                     e.what());
        return 1;
    }
    return anyFailed || scanFailed ? 1 : 0;
}
