// fennaway-extract: the rows that "Start Extrating" would add, one per line, for scripting.
#include "exif/clsEXIF.h"
#include "extract/ResultRows.h"
#include "locale/DecimalSeparator.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kHelp =
    R"(Usage: fennaway-extract [--ini PATH] FILE...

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

Options:
  --ini PATH   restyle values with this exif.ini (default: exif.ini beside
               this program, if there is one)
  --help       show this help
  --           treat every further argument as a file

Exit status: 0 when every file was processed, 1 when the output could not be
written, 2 on a usage error.
)";

void AppendEscaped(std::string& out, std::string_view cell) {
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

void AppendRow(std::string& out, std::string_view tag, std::string_view value) {
    AppendEscaped(out, tag);
    out.push_back('\t');
    AppendEscaped(out, value);
    out.push_back('\n');
}

std::string ProgramFolder(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

// Writes `out` to standard output; on failure says what failed and ends the program, since
// rows that cannot be written are lost.
void Flush(std::string& out) {
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        const int error = errno;
        std::fprintf(stderr, "fennaway-extract: cannot write the rows to standard output: %s\n",
                     std::strerror(error));
        std::exit(1);
    }
    out.clear();
}

int Usage(const char* message) {
    std::fprintf(stderr, "fennaway-extract: %s\nTry 'fennaway-extract --help'.\n", message);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string iniPath;
    std::vector<std::string> files;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsDone && arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg == "--ini") {
            if (++i == argc)
                return Usage("--ini needs a path");
            iniPath = argv[i];
        } else if (!optionsDone && arg.starts_with("--ini=")) {
            iniPath = std::string(arg.substr(6));
        } else if (!optionsDone && arg.starts_with("--")) {
            return Usage(("unknown option " + std::string(arg)).c_str());
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty())
        return Usage("no files given");

    using fennaway::exif::clsEXIF;
    clsEXIF reader =
        iniPath.empty() ? clsEXIF(ProgramFolder(argv[0])) : clsEXIF::WithIniPath(iniPath);
    reader.SetDecimalSeparator(fennaway::LocaleDecimalSeparator());
    std::string out;
    for (const std::string& file : files) {
        AppendRow(out, "FILE", file);
        try {
            reader.ImageFile(file);
        } catch (const fennaway::exif::ExifError& e) {
            Flush(out); // the rows so far come before the message
            std::string message = "fennaway-extract: ";
            AppendEscaped(message, file);
            message.append(": ").append(e.Description()).push_back('\n');
            std::fputs(message.c_str(), stderr);
        }
        fennaway::ForEachListingRow(reader.ListInfo(), [&](std::string_view t, std::string_view v) {
            AppendRow(out, t, v);
        });
        if (out.size() > (1u << 16))
            Flush(out);
    }
    Flush(out);
    return 0;
}
