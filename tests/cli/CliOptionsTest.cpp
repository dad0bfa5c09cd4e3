/*
 * Checks ParseCommandLine, the parser of fennaway-extract's arguments. It returns an action, an
 * error text and, when the action is Run, the options the run uses. Each test passes argument
 * vectors without the program name and compares the parsed fields. Usage errors are matched by
 * their exact text, with no program prefix and no pointer to the help. Most tests are tables
 * looped under SCOPED_TRACE, so a failure names the arguments that caused it.
 */
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace {

using fennaway::cli::OutputMode;
using fennaway::cli::ParseCommandLine;
using Action = fennaway::cli::ParsedCommandLine::Action;
using Args = std::vector<std::string>;

// Bundled short options, options after the files and "--", as GNU commands take them.
TEST(CliOptions, ConventionalForms) {
    // jobs is expected to be 1 and mode Rows wherever the arguments do not set them.
    struct Case {
        Args args;
        bool recursive;
        int jobs;
        OutputMode mode;
        Args inputs;
    };
    // -j takes its number either attached (-rj2) or as the next argument (-rj 7, -j 2). A bare "-"
    // is a file, and only the first "--" ends the options.
    const std::vector<Case> cases = {
        {{"-rj2", "a"}, true, 2, OutputMode::Rows, {"a"}},
        {{"-j2", "a"}, false, 2, OutputMode::Rows, {"a"}},
        {{"-r", "-j", "2", "a"}, true, 2, OutputMode::Rows, {"a"}},
        {{"-rj", "7", "a"}, true, 7, OutputMode::Rows, {"a"}},
        {{"--jobs=3", "--recursive", "a"}, true, 3, OutputMode::Rows, {"a"}},
        {{"a", "--csv", "b", "-j2"}, false, 2, OutputMode::Csv, {"a", "b"}},
        {{"a", "--", "-r", "--json"}, false, 1, OutputMode::Rows, {"a", "-r", "--json"}},
        {{"--json", "-", "--", "--"}, false, 1, OutputMode::Json, {"-", "--"}},
        {{"--rep", "a"}, false, 1, OutputMode::Report, {"a"}},     // a unique abbreviation
        {{"-j", "256", "a"}, false, 256, OutputMode::Rows, {"a"}}, // the most threads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto parsed = ParseCommandLine(c.args);
        // The case stops at any action other than Run, printing the error, since the option fields
        // mean nothing then.
        ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
        EXPECT_EQ(parsed.options.recursive, c.recursive);
        EXPECT_EQ(parsed.options.jobs, c.jobs);
        EXPECT_EQ(parsed.options.mode, c.mode);
        EXPECT_EQ(parsed.options.inputs, c.inputs);
    }
}

TEST(CliOptions, ListsAndIni) {
    // --files-from may be given more than once, and each list, "-" included, is kept in order. The
    // file arguments keep their own order around them, and -0 placed between them still counts.
    auto parsed = ParseCommandLine({"b", "--files-from", "l1", "-0", "a", "--files-from=-"});
    ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
    EXPECT_EQ(parsed.options.filesFrom, (Args{"l1", "-"}));
    EXPECT_EQ(parsed.options.inputs, (Args{"b", "a"}));
    EXPECT_TRUE(parsed.options.nullSeparated);
    EXPECT_FALSE(parsed.options.noIni);

    parsed = ParseCommandLine({"--null", "--files-from", "l"}); // no file arguments needed
    ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
    EXPECT_TRUE(parsed.options.inputs.empty());

    parsed = ParseCommandLine({"a", "--no-ini"});
    ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
    EXPECT_TRUE(parsed.options.noIni);
    // --no-ini leaves iniPath empty.
    EXPECT_EQ(parsed.options.iniPath, "");
}

// The progress line: on where it helps unless told, and the later of the two options wins.
TEST(CliOptions, ProgressOptions) {
    // nullopt means neither option was given, so the parse leaves the choice open.
    const std::vector<std::pair<Args, std::optional<bool>>> cases = {
        {{"a"}, std::nullopt},
        {{"--progress", "a"}, true},
        {{"a", "--no-progress"}, false},
        {{"--progress", "a", "--no-progress"}, false},
        {{"--no-progress", "--progress", "a"}, true},
    };
    for (const auto& [args, progress] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto parsed = ParseCommandLine(args);
        ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
        EXPECT_EQ(parsed.options.progress, progress);
    }
}

TEST(CliOptions, HelpAndVersionAnywhere) {
    // Help is found at the end of a bundle and after a file. An unknown option after --version
    // does not turn the run into a usage error.
    EXPECT_EQ(ParseCommandLine({"a", "-rh"}).action, Action::Help);
    EXPECT_EQ(ParseCommandLine({"a", "--version", "--bogus"}).action, Action::Version);
}

// The command's own messages, never getopt's.
TEST(CliOptions, UsageErrors) {
    struct Case {
        Args args;
        std::string message;
    };
    // Besides single bad options, the table covers options that need a partner. --ext needs -r, -0
    // needs --files-from, and --raw needs --csv or --json. At most one output mode may be given. A
    // prefix that fits two options is refused as ambiguous, even with "=value" attached, and lists
    // both. The value of -j must be a whole number from 1 to 256, so "0", "2x" and "257" all fail.
    // In a bundle, only the bad letter is named (-x); a long option is named with the whole text
    // given. An abbreviation with a value is reported by its full name (--report).
    const std::vector<Case> cases = {
        {{}, "no files given"},
        {{"-r", "--"}, "no files given"},
        {{"-x", "a"}, "unknown option -x"},
        {{"--csv", "-rx", "a"}, "unknown option -x"},
        {{"a", "--bogus"}, "unknown option --bogus"},
        {{"--csv=1", "a"}, "option '--csv' doesn't allow an argument"},
        {{"a", "--rep=x"}, "option '--report' doesn't allow an argument"},
        {{"--help=", "a"}, "option '--help' doesn't allow an argument"},
        {{"--bogus=1", "a"}, "unknown option --bogus=1"},
        {{"--re", "a"}, "option '--re' is ambiguous; possibilities: '--report' '--recursive'"},
        {{"--f=l"}, "option '--f=l' is ambiguous; possibilities: '--files-from' '--full-exif'"},
        {{"a", "-j"}, "-j needs a number of threads"},
        {{"a", "--jobs"}, "-j needs a number of threads"},
        {{"-j0", "a"}, "-j takes a whole number from 1 to 256"},
        {{"-rj", "2x", "a"}, "-j takes a whole number from 1 to 256"},
        {{"-j", "257", "a"}, "-j takes a whole number from 1 to 256"},
        {{"a", "--ini"}, "--ini needs a path"},
        {{"--ini=", "a"}, "--ini needs a path"},
        {{"a", "--ext"}, "--ext needs an extension"},
        {{"--ext", "jpg", "a"}, "--ext goes with -r"},
        {{"--files-from"}, "--files-from needs a file (- for standard input)"},
        {{"-0", "a"}, "-0 goes with --files-from"},
        {{"--ini", "x.ini", "--no-ini", "a"}, "--ini and --no-ini exclude each other"},
        {{"a", "--csv", "--json"}, "--csv, --json and --report exclude each other"},
        {{"a", "--tags"}, "--tags needs tag names (NAME[,NAME...])"},
        {{"--tags=", "a"}, "--tags needs tag names (NAME[,NAME...])"},
        {{"--tags", "Make,,Model", "a"}, "--tags needs tag names (NAME[,NAME...])"},
        {{"--tags", "Make,", "a"}, "--tags needs tag names (NAME[,NAME...])"},
        {{"--raw", "a"}, "--raw goes with --csv or --json"},
        {{"--raw", "--report", "a"}, "--raw goes with --csv or --json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.action, Action::UsageError);
        EXPECT_EQ(parsed.error, c.message);
    }
}

// Names as shown, in any case, from every --tags; a name the reader does not show (an
// unnamed "Tag #N", a misspelling) is refused with the list of those it knows.
TEST(CliOptions, TagNames) {
    // Names match in any case, and names from a comma list and from a later --tags add up. The
    // numbers come in the order named: 271, 36867, 33434 here.
    const auto parsed =
        ParseCommandLine({"--tags", "make,DATETIMEORIGINAL", "a", "--tags=ExposureTime"});
    ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
    EXPECT_EQ(parsed.options.tags, (std::vector<std::int32_t>{271, 36867, 33434}));
    // Without --tags the list is empty.
    EXPECT_TRUE(ParseCommandLine({"a"}).options.tags.empty());

    // Each bad name follows a valid one, so the message must name the entry that fails, not the
    // first in the list. The known list is long, so only its start and end are checked.
    for (const std::string name : {"Maker", "Tag #271", "Make:", " Make"}) {
        SCOPED_TRACE(name);
        const auto refused = ParseCommandLine({"--tags", "Model," + name, "a"});
        EXPECT_EQ(refused.action, Action::UsageError);
        EXPECT_TRUE(refused.error.starts_with("--tags: unknown tag '" + name +
                                              "'; known tags: ImageDescription Make Model "))
            << refused.error;
        EXPECT_TRUE(refused.error.ends_with(" SceneType CFAPattern")) << refused.error;
    }
}

} // namespace
