/*
 * Checks ParseWindowCommandLine, which takes the window program's arguments and a current folder
 * and returns an action, the items as absolute paths, the arguments meant for Qt, an error text
 * and notes about items it left out. The first three tests are tables of argument vectors, each
 * compared field by field with what the parse must give. The last test runs the built program with
 * the display variables removed and checks what it prints and the exit status for --help,
 * --version and an unknown option.
 */
#include "app/WindowCommandLine.h"

#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fennaway::testing {
namespace {

using Action = WindowCommandLine::Action;
using Strings = std::vector<std::string>;

// The current folder for every parse: relative items are expected joined to it, with "." and ".."
// steps resolved, while absolute items such as "/gone//x.jpg" come back unchanged.
const std::string kHere = "/home/ana/photos";

TEST(WindowCommandLineTest, ItemsAndQtOptionsAreSortedOutInTheirOrder) {
    // args is the command line without the program name; paths and qt are the expected items and
    // Qt arguments, each in the order the arguments gave them.
    struct Case {
        Strings args;
        Strings paths;
        Strings qt;
    } const cases[] = {
        {{}, {}, {}},
        {{"/a/b.jpg", "rel.jpg", "/gone//x.jpg", "sub/../c.jpg", "./d/", "."},
         {"/a/b.jpg", kHere + "/rel.jpg", "/gone//x.jpg", kHere + "/c.jpg", kHere + "/d/",
          kHere + "/"},
         {}},
        // Qt's options anywhere, in either dash form, with their values; options after items.
        {{"a.jpg", "-platform", "offscreen", "--style=fusion", "-reverse", "b.jpg"},
         {kHere + "/a.jpg", kHere + "/b.jpg"},
         {"-platform", "offscreen", "-style=fusion", "-reverse"}},
        {{"--platform", "xcb", "-stylesheet", "s.qss", "-qmljsdebugger=port:1"},
         {},
         {"-platform", "xcb", "-stylesheet", "s.qss", "-qmljsdebugger=port:1"}},
        // A value that looks like an option is still the value.
        {{"-qwindowtitle", "--help"}, {}, {"-qwindowtitle", "--help"}},
        // After "--" and for a lone "-", everything is an item.
        {{"--", "-platform", "--help", "-"},
         {kHere + "/-platform", kHere + "/--help", kHere + "/-"},
         {}},
        {{"-", "--", "--"}, {kHere + "/-", kHere + "/--"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const WindowCommandLine parsed = ParseWindowCommandLine(c.args, kHere);
        EXPECT_EQ(parsed.action, Action::Open);
        EXPECT_EQ(parsed.paths, c.paths);
        // A Qt option given with two dashes comes back with one, so --style=fusion becomes
        // -style=fusion. A separate value such as offscreen stays its own element.
        EXPECT_EQ(parsed.qtArguments, c.qt);
        EXPECT_TRUE(parsed.notes.empty());
    }
}

// Order matters here. An unknown option met before --help is the error, but one after -h is
// ignored. Unique prefixes such as --he and --v count as the full option. Short options do not
// bundle, so -hv is unknown.
TEST(WindowCommandLineTest, HelpVersionAndUsageErrors) {
    struct Case {
        Strings args;
        Action action;
        std::string error;
    } const cases[] = {
        {{"--help"}, Action::Help, ""},
        {{"-h", "--bogus"}, Action::Help, ""},
        {{"a.jpg", "--he"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"--v"}, Action::Version, ""},
        {{"--bogus", "--help"}, Action::UsageError, "unknown option --bogus"},
        {{"-x"}, Action::UsageError, "unknown option -x"},
        {{"-hv"}, Action::UsageError, "unknown option -hv"},
        {{"--helpme"}, Action::UsageError, "unknown option --helpme"},
        {{"--=x"}, Action::UsageError, "unknown option --=x"},
        {{"--help=yes"}, Action::UsageError, "option '--help' doesn't allow an argument"},
        {{"--vers=1"}, Action::UsageError, "option '--version' doesn't allow an argument"},
        {{"-reverse=1"}, Action::UsageError, "option '-reverse' doesn't allow an argument"},
        {{"a.jpg", "-platform"}, Action::UsageError, "-platform needs a value"},
        {{"-platform=xcb"}, Action::UsageError, "-platform needs a value"},
        {{"-qmljsdebugger"},
         Action::UsageError,
         "-qmljsdebugger needs a value (-qmljsdebugger=VALUE)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const WindowCommandLine parsed = ParseWindowCommandLine(c.args, kHere);
        // Only the action and the error are checked here; items and notes are left to the other
        // tests.
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(WindowCommandLineTest, ItemsThatCannotBeHeldAsTextAreLeftOutWithANote) {
    const WindowCommandLine parsed = ParseWindowCommandLine(
        {"ok.jpg", "bad\xff.jpg", "/tab\there\\bad\xfe.jpg", "", "/last.jpg"}, kHere);
    EXPECT_EQ(parsed.action, Action::Open);
    // The items that cannot be held are dropped, and the ones on either side are kept in order.
    EXPECT_EQ(parsed.paths, Strings({kHere + "/ok.jpg", "/last.jpg"}));
    // Each note starts with "fennaway: " and ends with a line feed. A tab and a backslash in the
    // name are shown as \t and \\, while the name's other bytes stay as given.
    EXPECT_EQ(parsed.notes,
              Strings({"fennaway: bad\xff.jpg: left out: its name is not valid UTF-8\n",
                       "fennaway: /tab\\there\\\\bad\xfe.jpg: left out: its name is "
                       "not valid UTF-8\n",
                       "fennaway: an empty name left out\n"}));

    // A relative item needs a current folder that can be held as text.
    struct Case {
        // currentFolder is what the parse gets as its folder; note is the single note expected for
        // rel.jpg.
        std::string currentFolder;
        std::string note;
    } const folders[] = {
        {"", "fennaway: rel.jpg: left out: the current folder is unknown\n"},
        {"/caf\xe9", "fennaway: rel.jpg: left out: the current folder's name is not valid UTF-8\n"},
    };
    for (const Case& c : folders) {
        const WindowCommandLine relative =
            ParseWindowCommandLine({"rel.jpg", "/abs.jpg"}, c.currentFolder);
        // An absolute item needs no current folder, so /abs.jpg is kept in both cases.
        EXPECT_EQ(relative.paths, Strings({"/abs.jpg"}));
        EXPECT_EQ(relative.notes, Strings({c.note}));
    }
}

// The built program answers on the terminal with no display to reach, and no window made.
TEST(WindowCommandLineTest, TheProgramAnswersWithoutADisplay) {
    // env -u removes the variables through which a display or platform could be chosen, so the
    // program must answer without reaching one.
    const std::string run = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                            ShellQuote(std::string(FENNAWAY_BIN_DIR) + "/fennaway");
    const std::string help = CommandOutput(run + " --help; echo status $?");
    // rfind from position 0 matches only when the output begins with the usage line.
    EXPECT_EQ(help.rfind("Usage: fennaway [OPTION]... [FILE|FOLDER]...\n", 0), 0u) << help;
    EXPECT_TRUE(help.ends_with("\nstatus 0\n")) << help;
    // -platform and its value are taken before --version, and only the version line is printed.
    EXPECT_EQ(CommandOutput(run + " -platform xcb --version; echo status $?"),
              "fennaway " + std::string(FENNAWAY_VERSION) + "\nstatus 0\n");
    // The redirections send standard error into the captured pipe and drop standard output, so
    // only the error line, the pointer to the help and status 2 remain.
    EXPECT_EQ(CommandOutput(run + " --bogus 2>&1 >/dev/null; echo status $?"),
              "fennaway: unknown option --bogus\nTry 'fennaway --help'.\nstatus 2\n");
}

} // namespace
} // namespace fennaway::testing
