#include "cli/CliOptions.h"

#include "shared/Wildcard.h"

#include <charconv>
#include <string_view>

namespace fennaway::cli {
namespace {

ParsedCommandLine UsageError(std::string message) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::UsageError;
    parsed.error = std::move(message);
    return parsed;
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    CliOptions& o = parsed.options;
    bool optionsDone = false;
    bool modeGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsDone || arg == "-" || !arg.starts_with("-")) {
            o.inputs.emplace_back(arg);
            continue;
        }
        // "--name=value" and "--name value" both work for options that take a value.
        std::string_view name = arg;
        std::string inlineValue;
        bool hasInline = false;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = std::string(arg.substr(eq + 1));
            hasInline = true;
        }
        const auto value = [&](std::string& into) -> bool {
            if (hasInline) {
                into = inlineValue;
                return true;
            }
            if (i + 1 == args.size())
                return false;
            into = args[++i];
            return true;
        };
        const auto setMode = [&](OutputMode mode) -> bool {
            if (modeGiven && o.mode != mode)
                return false;
            o.mode = mode;
            modeGiven = true;
            return true;
        };
        const auto flag = [&](std::string_view n) { return name == n && !hasInline; };

        if (name == "--") {
            optionsDone = true;
        } else if (flag("-h") || flag("--help")) {
            parsed.action = ParsedCommandLine::Action::Help;
            return parsed;
        } else if (flag("--version")) {
            parsed.action = ParsedCommandLine::Action::Version;
            return parsed;
        } else if (name == "--ini") {
            if (!value(o.iniPath) || o.iniPath.empty())
                return UsageError("--ini needs a path");
        } else if (flag("--csv") || flag("--json") || flag("--report")) {
            const OutputMode mode = name == "--csv"    ? OutputMode::Csv
                                    : name == "--json" ? OutputMode::Json
                                                       : OutputMode::Report;
            if (!setMode(mode))
                return UsageError("--csv, --json and --report exclude each other");
        } else if (flag("-r") || flag("--recursive")) {
            o.recursive = true;
        } else if (name == "--ext") {
            if (!value(o.extension) || o.extension.empty())
                return UsageError("--ext needs an extension");
        } else if (name == "-j" || name == "--jobs" || (arg.starts_with("-j") && arg.size() > 2)) {
            std::string count;
            if (arg.starts_with("-j") && arg.size() > 2)
                count = std::string(arg.substr(2));
            else if (!value(count))
                return UsageError("-j needs a number of threads");
            int jobs = 0;
            const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), jobs);
            if (ec != std::errc() || end != count.data() + count.size() || jobs < 1 || jobs > 256)
                return UsageError("-j takes a whole number from 1 to 256");
            o.jobs = jobs;
        } else {
            return UsageError("unknown option " + std::string(arg));
        }
    }
    if (ExtensionPattern(o.extension) != "*.*" && !o.recursive)
        return UsageError("--ext goes with -r");
    if (o.inputs.empty())
        return UsageError("no files given");
    return parsed;
}

} // namespace fennaway::cli
