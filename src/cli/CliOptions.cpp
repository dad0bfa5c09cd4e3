/*
 * Parses fennaway-extract's arguments with glibc's getopt_long into CliOptions, then checks the
 * combinations of options that the parser alone cannot see. ParseCommandLine copies the arguments
 * behind a program name, because getopt permutes its array, and maps each returned code onto a
 * field. Long-only options use codes from 256 up. getopt's own refusals (':' and '?') are turned
 * into the command's messages through MissingValue and LongOptionError. Help and the version
 * return at once, and any error returns a fresh result that carries only its message.
 */
#include "cli/CliOptions.h"

#include "exif/TagTable.h"
#include "shared/Wildcard.h"

#include <charconv>
#include <getopt.h>
#include <string_view>
#include <vector>

namespace fennaway::cli {
namespace {

// Values of the options that have no short form.
enum LongOnly : int {
    // Starting at 256 keeps every code apart from the short options' characters, which getopt
    // returns as values below 256.
    kVersion = 256,
    kIni,
    kNoIni,
    kCsv,
    kJson,
    kReport,
    kExt,
    kFilesFrom,
    kFullExif,
    kTags,
    kRaw,
    kProgress,
    kNoProgress,
};

// With a null flag pointer, getopt_long returns the entry's last field. The all-null entry ends
// the table.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"ini", required_argument, nullptr, kIni},
    {"no-ini", no_argument, nullptr, kNoIni},
    {"csv", no_argument, nullptr, kCsv},
    {"json", no_argument, nullptr, kJson},
    {"report", no_argument, nullptr, kReport},
    {"recursive", no_argument, nullptr, 'r'},
    {"ext", required_argument, nullptr, kExt},
    {"jobs", required_argument, nullptr, 'j'},
    {"files-from", required_argument, nullptr, kFilesFrom},
    {"null", no_argument, nullptr, '0'},
    {"full-exif", no_argument, nullptr, kFullExif},
    {"tags", required_argument, nullptr, kTags},
    {"raw", no_argument, nullptr, kRaw},
    {"progress", no_argument, nullptr, kProgress},
    {"no-progress", no_argument, nullptr, kNoProgress},
    {nullptr, 0, nullptr, 0},
};

// A leading ':' makes a missing value its own answer; opterr = 0 keeps getopt quiet, so
// every message is the command's own.
constexpr const char* kShortOptions = ":hrj:0";

ParsedCommandLine UsageError(std::string message) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::UsageError;
    parsed.error = std::move(message);
    return parsed;
}

// Takes the option's code as getopt leaves it in optopt. The default covers -j, the only short
// option that takes a value.
std::string MissingValue(int option) {
    switch (option) {
    case kIni:
        return "--ini needs a path";
    case kExt:
        return "--ext needs an extension";
    case kFilesFrom:
        return "--files-from needs a file (- for standard input)";
    case kTags:
        return "--tags needs tag names (NAME[,NAME...])";
    default:
        return "-j needs a number of threads";
    }
}

// Why getopt refused the long option `arg` ("--name" or "--name=value"), in getopt's own
// words for an ambiguous abbreviation and an unwanted value, so that scripts and people see
// what GNU tools say.
std::string LongOptionError(std::string_view arg) {
    // Takes argv[optind - 1], which for a refused option written with one dash does not start with
    // "--".
    if (!arg.starts_with("--"))
        return "unknown option " + std::string(arg);
    const std::size_t equals = arg.find('=');
    const std::string_view name =
        arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    std::vector<const option*> candidates;
    for (const option& o : kLongOptions) {
        if (o.name == nullptr || !std::string_view(o.name).starts_with(name))
            continue;
        // An exact name ends the search with that one candidate, so it is never reported as
        // ambiguous alongside longer names.
        if (name == o.name) {
            candidates.assign(1, &o);
            break;
        }
        candidates.push_back(&o);
    }
    if (name.empty() || candidates.empty())
        return "unknown option " + std::string(arg);
    // Example: "--no" matches both no-ini and no-progress, and the message lists both.
    if (candidates.size() > 1) {
        std::string message = "option '" + std::string(arg) + "' is ambiguous; possibilities:";
        for (const option* o : candidates)
            message += " '--" + std::string(o->name) + "'";
        return message;
    }
    // A single match that takes no value but was given one: "--csv=x" gives "option '--csv'
    // doesn't allow an argument".
    if (equals != std::string_view::npos && candidates.front()->has_arg == no_argument)
        return "option '--" + std::string(candidates.front()->name) + "' doesn't allow an argument";
    return "unknown option " + std::string(arg);
}

// Adds the tags named in `list` (NAME[,NAME...]) to `tags`; an error message, or empty.
std::string AddTagNames(std::string_view list, std::vector<std::int32_t>& tags) {
    // An empty list, an empty name between commas ("Make,,Model") or a trailing comma all give the
    // missing-value message. Names before the bad one stay in tags, but the caller then returns an
    // error.
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name.empty())
            return MissingValue(kTags);
        const exif::TagInfo* info = exif::FindTagByName(name);
        if (info == nullptr) {
            std::string message = "--tags: unknown tag '" + std::string(name) + "'; known tags:";
            for (const exif::TagInfo& known : exif::KnownTags())
                message.append(" ").append(known.name);
            return message;
        }
        tags.push_back(info->number);
        if (comma == std::string_view::npos)
            return {};
        list.remove_prefix(comma + 1);
    }
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    CliOptions& o = parsed.options;
    // getopt permutes its array, so it gets a copy.
    std::vector<std::string> storage;
    // One more slot for the program name that getopt expects in argv[0].
    storage.reserve(args.size() + 1);
    storage.emplace_back("fennaway-extract");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (std::string& s : storage)
        argv.push_back(s.data());
    // A null pointer ends argv, as it does in main's argv.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    optind = 0; // 0, not 1: glibc then starts afresh, permutation state included
    opterr = 0;
    // Giving the same mode twice is allowed; only a different second mode is refused.
    bool modeGiven = false;
    for (;;) {
        const int c = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (c == -1)
            break;
        switch (c) {
        case 'h':
            parsed.action = ParsedCommandLine::Action::Help;
            return parsed;
        case kVersion:
            parsed.action = ParsedCommandLine::Action::Version;
            return parsed;
        case kIni:
            o.iniPath = optarg;
            // "--ini=" hands getopt an empty value, which it accepts, so the emptiness is checked
            // here. --ext and --files-from are checked the same way.
            if (o.iniPath.empty())
                return UsageError(MissingValue(kIni));
            break;
        case kNoIni:
            o.noIni = true;
            break;
        case kCsv:
        case kJson:
        case kReport: {
            const OutputMode mode = c == kCsv    ? OutputMode::Csv
                                    : c == kJson ? OutputMode::Json
                                                 : OutputMode::Report;
            if (modeGiven && o.mode != mode)
                return UsageError("--csv, --json and --report exclude each other");
            o.mode = mode;
            modeGiven = true;
            break;
        }
        case kFullExif:
            o.fullExif = true;
            break;
        case kProgress:
        case kNoProgress:
            o.progress = c == kProgress;
            break;
        case 'r':
            o.recursive = true;
            break;
        case kExt:
            o.extension = optarg;
            if (o.extension.empty())
                return UsageError(MissingValue(kExt));
            break;
        case 'j': {
            const std::string_view count = optarg;
            int jobs = 0;
            // from_chars accepts no leading '+' or blank, and the end check refuses "4x". "-j0"
            // and "-j257" parse but fail the range check.
            const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), jobs);
            if (ec != std::errc() || end != count.data() + count.size() || jobs < 1 || jobs > 256)
                return UsageError("-j takes a whole number from 1 to 256");
            o.jobs = jobs;
            break;
        }
        case kFilesFrom:
            if (*optarg == '\0')
                return UsageError(MissingValue(kFilesFrom));
            o.filesFrom.emplace_back(optarg);
            break;
        case '0':
            o.nullSeparated = true;
            break;
        case kTags:
            // AddTagNames appends, so several --tags options add up in the order given.
            if (std::string error = AddTagNames(optarg, o.tags); !error.empty())
                return UsageError(std::move(error));
            break;
        case kRaw:
            o.raw = true;
            break;
        // The leading ':' in kShortOptions makes getopt return ':' for a missing value, with the
        // option's code in optopt.
        case ':':
            return UsageError(MissingValue(optopt));
        default:
            // '?': an unknown short option names itself; otherwise a long option was unknown,
            // ambiguous or given a value it does not take, and getopt has moved past it.
            if (optopt > 0 && optopt < 256 &&
                std::string_view("hrj0").find(static_cast<char>(optopt)) == std::string_view::npos)
                return UsageError("unknown option -" + std::string(1, static_cast<char>(optopt)));
            return UsageError(LongOptionError(argv[optind - 1]));
        }
    }
    // When getopt stops, its permutation has moved every non-option to the end. From optind on,
    // argv holds the files in their order, plus anything that came after "--".
    for (int i = optind; i < argc; ++i)
        o.inputs.emplace_back(argv[i]);

    // Compared as a pattern, so any spelling that ExtensionPattern maps to the pattern that
    // matches every name counts as no --ext.
    if (ExtensionPattern(o.extension) != kEveryNamePattern && !o.recursive)
        return UsageError("--ext goes with -r");
    if (o.noIni && !o.iniPath.empty())
        return UsageError("--ini and --no-ini exclude each other");
    if (o.nullSeparated && o.filesFrom.empty())
        return UsageError("-0 goes with --files-from");
    // --raw only applies to the CSV and JSON modes, so the default rows and --report refuse it.
    if (o.raw && o.mode != OutputMode::Csv && o.mode != OutputMode::Json)
        return UsageError("--raw goes with --csv or --json");
    // Files named only through --files-from are enough.
    if (o.inputs.empty() && o.filesFrom.empty())
        return UsageError("no files given");
    return parsed;
}

} // namespace fennaway::cli
