// fennaway-extract: the rows that "Start Extrating" would add, for scripting.
#include "cli/CliOptions.h"
#include "cli/OutputFormats.h"
#include "cli/PathSource.h"
#include "cli/ProgressLine.h"
#include "cli/ReadInOrder.h"
#include "cli/TagSelection.h"
#include "exif/ExifReader.h"
#include "exif/FileAccess.h"
#include "locale/DecimalSeparator.h"
#include "platform/posix/IniWatch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using namespace fennaway;

constexpr const char* kHelp =
    R"(Usage: fennaway-extract [OPTION]... FILE...
  or:  fennaway-extract [OPTION]... --files-from LIST [FILE]...

Reads the EXIF data of each FILE, in order, and prints the rows that Fennaway's
"Start Extrating" adds to its results list, one row per line:

  the Tag cell, a tab, the Value cell, a line feed

Each file gives a row "FILE" with its path, then one row per named tag, then an
empty row; a file without EXIF data, or one that cannot be read, gives a message
row instead of the tags. Inside a cell a backslash is written \\, a tab \t, a
carriage return \r and a line feed \n, so every row stays on one line.

A file that cannot be read (missing, empty, not a regular file, damaged, a
folder, or its bytes refused) also gets the reason on standard error (its name
escaped as above), the same text as the CSV value and the JSON error, and the run
goes on with the next file.

Numbers such as 2.8 use the decimal separator of the locale (LC_ALL, LC_NUMERIC,
LANG), as the window does; LC_ALL=C gives ".". --csv and --json always use ".",
and exif.ini applies to that text.

On a terminal, control characters other than tab, CR and LF are shown escaped:
\xHH for C0 controls and DEL, \u00HH for U+0080 to U+009F. Into a pipe or a
file the bytes stay as they are.

Output (one of):
  --csv        CSV (RFC 4180) with the header file,tag,value: one record per
               named tag (the tag without its colon) and its whole value; a file
               without tags gives one record with an empty tag and its message
               (for a file not read, the reason) as the value
  --json       JSON lines, one object per file: {"file", "state" (Parsed,
               NotExif or Failed), "tags": [{"tag", "value"}...], "error" (the
               reason a file was not read, or null)}; for a path that is not
               valid UTF-8, "file_hex" after "file" holds its bytes in hex
  --report     the window's text report, every row ticked: padded columns,
               a tab after every cell, CR LF line ends

Options:
  --tags NAME[,NAME...]
               only these tags, in every output mode: their names as shown
               (Make, DateTimeOriginal), letters in any case; may be given
               more than once. FILE, message and separator rows stay, and a
               tag's further lines go with it
  --raw        with --csv or --json: each value as the file stores it, read
               without exif.ini: integers in decimal, rationals as N/D, text
               up to its first NUL, other bytes as hex, FLOAT and DOUBLE as
               decimals; several values separated by one blank
  --full-exif  find the Exif segment by walking the JPEG's markers and read all
               of it (at most 64 KiB), not only the first 4096 bytes of the
               file; a file without such a segment is read as without it.
               Without it, a JPEG longer than 4096 bytes that shows no EXIF
               data in them gets a hint on standard error
  --ini PATH   restyle values with this exif.ini (default: exif.ini beside
               this program, if there is one)
  --no-ini     read without any exif.ini
  -r, --recursive
               read the files of each FOLDER argument and of all its
               sub-folders, in the order of the window's folder scan; a
               folder it cannot read, and what the scan's rules leave out
               that a script may have expected, is named on standard error
               (man fennaway-extract tells which)
  --ext EXT    with -r, only files with this extension: jpg, .jpg and *.jpg
               alike (default: *, or *.*, all files)
  -j, --jobs N parse and write with N threads (default 1); the output is the
               same as with one. Reads are not bound to them: when reads turn
               slow (a network share, a slow disk) up to 64 are kept in
               flight, whatever N is
  --progress   keep a line on standard error that tells how far the run is
               (photos done of those known, photos a second, time left),
               redrawn in place and erased at the end; by default it is shown
               when standard error is a terminal and standard output is not
  --no-progress
               no such line (the later of the two options wins)
  --files-from LIST
               after the FILE arguments, read the files named in LIST, one
               a line, in order ("-" is standard input); an empty line is
               skipped, a carriage return before the line feed is part of
               the name; -r applies to folders named there too; an entry of
               4096 bytes or more is refused (by its number) and skipped
  -0, --null   the names in LIST end with a NUL byte, not a line feed
               (find ... -print0 | fennaway-extract -0 --files-from -)
  -h, --help   show this help
  --version    show the version
  --           treat every further argument as a file

Short options may be bundled (-rj2), and options may follow the file names.

Exit status: 0 when every file was read (with or without EXIF data), 1 when a
file or (with -r) a folder could not be read, a LIST broke off or held an entry
too long for a path, the output could not be written or memory ran out, 2 on a
usage error, an --ini that is not a readable file or a LIST that cannot be opened.
)";

std::string ProgramFolder(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

// The run's progress line on standard error, while there is one.
std::optional<cli::ProgressLine> progress;

// A line on standard error, its control characters escaped when that is a terminal. It never
// lands inside the progress line: that steps aside and comes back below it.
void PrintError(const std::string& line) {
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (progress)
        progress->Hide();
    if (!terminal) {
        std::fputs(line.c_str(), stderr);
    } else {
        std::string shown;
        cli::AppendForTerminal(shown, line);
        std::fputs(shown.c_str(), stderr);
    }
    if (progress)
        progress->Show();
}

// Starts the progress line where it is asked for, or by default where it helps: standard error
// is a terminal and standard output is not (rows on the terminal show how far the run is).
void StartProgress(const cli::CliOptions& options) {
    const bool errorsOnTerminal = ::isatty(STDERR_FILENO) == 1;
    if (!options.progress.value_or(errorsOnTerminal && ::isatty(STDOUT_FILENO) != 1))
        return;
    struct winsize size {};
    const int columns = errorsOnTerminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0
                            ? static_cast<int>(size.ws_col)
                            : 0;
    progress.emplace(
        [](std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stderr); },
        cli::ProgressLine::Clock::now, columns);
}

// Before any other output to standard error, and at the end.
void FinishProgress() {
    if (progress)
        progress->Finish();
}

// A line about one file on standard error, its name escaped as in the rows.
void PrintFileLine(const std::string& path, std::string_view what) {
    std::string message = "fennaway-extract: ";
    cli::AppendEscapedCell(message, path);
    message.append(": ").append(what).push_back('\n');
    PrintError(message);
}

// After a JPEG without EXIF data in the bytes that were read.
constexpr std::string_view kFurtherOnHint =
    "no EXIF data in the first 4096 bytes (use --full-exif to read further)";

int Usage(const std::string& message) {
    PrintError("fennaway-extract: " + message + "\nTry 'fennaway-extract --help'.\n");
    return 2;
}

// A refusal that is no usage error (a file named on the command line cannot serve): the same
// status, without pointing at the help.
int Refuse(const std::string& message) {
    PrintError("fennaway-extract: " + message + "\n");
    return 2;
}

// The help and the version: a write that fails (a full disk, a closed standard output) is an
// error, as in the GNU tools, not a silent success.
int WriteText(const char* text) {
    errno = 0;
    std::fputs(text, stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "fennaway-extract: write error: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 1;
}

void ReportOutOfMemory() {
    // Fixed text straight to the unbuffered stream: no memory is needed to say it.
    std::fputs("fennaway-extract: out of memory\n", stderr);
}

// A run that cannot go on still writes the rows of the files read before it.
void WriteRowsMade(cli::OutputFormat& format, cli::OutputSink& out) {
    try {
        format.End(out.Buffer());
        out.Flush(true);
    } catch (const std::bad_alloc&) {
        // Nothing more can be made; the message that follows needs no memory.
    } catch (const cli::OutputError& e) {
        std::fprintf(stderr, "fennaway-extract: cannot write the rows to standard output: %s\n",
                     e.what());
    }
}

bool IsReadableFile(const std::string& path) {
    return exif::RegularFileStamp(path).has_value() && ::access(path.c_str(), R_OK) == 0;
}

int Extract(int argc, char** argv) {
    const cli::ParsedCommandLine parsed =
        cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.action) {
    case cli::ParsedCommandLine::Action::Help:
        return WriteText(kHelp);
    case cli::ParsedCommandLine::Action::Version:
        return WriteText("fennaway-extract " FENNAWAY_VERSION "\n");
    case cli::ParsedCommandLine::Action::UsageError:
        return Usage(parsed.error);
    case cli::ParsedCommandLine::Action::Run:
        break;
    }
    const cli::CliOptions& options = parsed.options;
    if (!options.iniPath.empty() && !IsReadableFile(options.iniPath))
        return Refuse("--ini " + options.iniPath + ": not a readable file");

    std::vector<std::unique_ptr<cli::PathList>> lists;
    for (const std::string& name : options.filesFrom) {
        std::string error;
        auto list = cli::PathList::Open(name, options.nullSeparated, error);
        if (!list)
            return Refuse("--files-from " + name + ": " + error);
        lists.push_back(std::move(list));
    }

    const std::string programFolder = ProgramFolder(argv[0]);
    // Machine formats are read by programs, which expect "." wherever the run took place.
    const bool machineFormat =
        options.mode == cli::OutputMode::Csv || options.mode == cli::OutputMode::Json;
    const ReaderLocale readerLocale(machineFormat ? NumberReaders::Programs
                                                  : NumberReaders::People);
    // Stored values are read without exif.ini, which could otherwise even move the Exif
    // directory a read follows.
    const bool noIni = options.noIni || options.raw;
    const auto plainReader = [&] {
        // An empty path names no file: the reader then looks for no exif.ini at all.
        return noIni                     ? exif::ExifReader::WithIniPath("")
               : options.iniPath.empty() ? exif::ExifReader(programFolder)
                                         : exif::ExifReader::WithIniPath(options.iniPath);
    };
    // Watched from before the first read, so that no edit slips between.
    std::optional<IniWatch> iniWatch;
    if (!noIni)
        iniWatch.emplace(plainReader().IniPath(), IniWatch::Drain::OnClock);
    const auto makeReader = [&] {
        exif::ExifReader reader = plainReader();
        readerLocale.SetUp(reader);
        reader.SetWholeExifSegment(options.fullExif);
        reader.SetStoredValues(options.raw);
        if (iniWatch)
            reader.SetIniChanges(&*iniWatch);
        return reader;
    };

    bool sourceFailed = false;
    const auto tell = [](const std::string& what, const std::string& text) {
        std::string message = "fennaway-extract: ";
        cli::AppendEscapedCell(message, what);
        message += ": " + text + "\n";
        PrintError(message);
    };
    cli::PathSource source(
        options, std::move(lists),
        [&](const std::string& what, const std::string& failure) {
            sourceFailed = true;
            tell(what, failure);
        },
        tell);
    cli::OutputSink out(stdout, ::isatty(STDOUT_FILENO) == 1);
    StartProgress(options);
    const cli::NextPath next = [&source](std::string& path) {
        const bool more = source.Next(path);
        if (progress && more)
            progress->PathKnown();
        else if (progress)
            progress->ListEnded();
        return more;
    };
    // Rows on the terminal the progress line is on: it steps aside while they are written.
    const bool rowsBesideProgress = progress && ::isatty(STDOUT_FILENO) == 1;
    const auto flushRows = [&](bool force) {
        if (rowsBesideProgress)
            progress->Hide();
        out.Flush(force);
    };

    const auto format = cli::MakeOutputFormat(options.mode, options.raw);
    const cli::TagSelection tags(options.tags);
    bool anyFailed = false;
    try {
        format->Begin(out.Buffer());
        cli::ReadInOrder(
            next, options.jobs, makeReader,
            [&](cli::FileResult& result) {
                const std::size_t wholeFiles = out.Buffer().size();
                try {
                    format->File(result, out.Buffer());
                } catch (const std::bad_alloc&) {
                    out.Buffer().resize(wholeFiles); // no file's rows cut short
                    throw;
                }
                if (result.Failed()) {
                    anyFailed = true;
                    // The error follows the rows it belongs to on a terminal.
                    flushRows(true);
                    PrintFileLine(result.path, result.error);
                } else if (!options.fullExif && result.state == exif::ParseState::NotExif &&
                           result.jpegReadInPart) {
                    flushRows(true);
                    PrintFileLine(result.path, kFurtherOnHint);
                }
                flushRows(false);
                if (progress)
                    progress->FileDone();
            },
            tags);
        FinishProgress();
        format->End(out.Buffer());
        out.Flush(true);
    } catch (const cli::OutputError& e) {
        FinishProgress();
        std::fprintf(stderr, "fennaway-extract: cannot write the rows to standard output: %s\n",
                     e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        FinishProgress();
        WriteRowsMade(*format, out);
        ReportOutOfMemory();
        return 1;
    } catch (const std::system_error& e) {
        // Not one reading thread could be started.
        FinishProgress();
        WriteRowsMade(*format, out);
        std::fprintf(stderr, "fennaway-extract: cannot start a thread: %s\n", e.what());
        return 1;
    }
    return anyFailed || sourceFailed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Extract(argc, argv);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return 1;
    }
}
