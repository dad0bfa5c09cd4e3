/*
 * Turns the window program's arguments into a WindowCommandLine: Qt's options rewritten into their
 * one-dash form, the files and folders to add, notes on items left out, or a request for help, the
 * version or a usage error. ParseWindowCommandLine walks the arguments once. Each option is looked
 * up first in the Qt table, whose QtValue says how its value is taken, and only then checked
 * against -h and the long options. Items go through AddItem, which keeps absolute UTF-8 paths and
 * makes relative ones absolute. Help, the version or a usage error ends the walk and drops
 * everything gathered so far.
 */
#include "app/WindowCommandLine.h"

#include "shared/EscapedText.h"
#include "shared/Utf8.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace fennaway {

const char* const kWindowHelp =
    R"(Usage: fennaway [OPTION]... [FILE|FOLDER]...

Opens the window with each FILE and FOLDER in the file list, in the order given,
as dropping them on the list would add them: a file as it is, even one that does
not exist; a folder as the files of it and of all its sub-folders, of every
extension, in the order of the folder scan. Nothing is asked, and the remembered
folder and extension stay as they are. A relative name is made absolute against
the current folder; a name that is not valid UTF-8 is left out, with a note on
standard error.

Options:
  -h, --help   show this help
  --version    show the version
  --           treat every further argument as a file or folder

Long options may be shortened while they stay unambiguous (--vers). Qt's own
options go to Qt: -platform NAME, -platformtheme NAME, -style NAME,
-stylesheet FILE, -display DISPLAY, -reverse and the others Qt documents.

Exit status: 0 when the window is closed and after the help or the version,
2 on a usage error.
)";

namespace {

// How a Qt option takes its value; each comment shows a sample of that form.
enum class QtValue {
    None,        // -reverse
    Next,        // -platform offscreen
    NextOrEqual, // -style fusion, -style=fusion
    EqualOnly,   // -qmljsdebugger=port:1234
};

struct QtOption {
    std::string_view name;
    QtValue value;
};

// The options QGuiApplication, QApplication and the X11 plugin document; Qt takes them with
// one dash or two.
constexpr std::array kQtOptions{
    QtOption{"platform", QtValue::Next},
    QtOption{"platformpluginpath", QtValue::Next},
    QtOption{"platformtheme", QtValue::Next},
    QtOption{"plugin", QtValue::Next},
    QtOption{"qwindowgeometry", QtValue::Next},
    QtOption{"qwindowicon", QtValue::Next},
    QtOption{"qwindowtitle", QtValue::Next},
    QtOption{"session", QtValue::Next},
    QtOption{"display", QtValue::Next},
    QtOption{"geometry", QtValue::Next},
    QtOption{"style", QtValue::NextOrEqual},
    QtOption{"stylesheet", QtValue::NextOrEqual},
    QtOption{"qmljsdebugger", QtValue::EqualOnly},
    QtOption{"reverse", QtValue::None},
    QtOption{"widgetcount", QtValue::None},
    QtOption{"nograb", QtValue::None},
    QtOption{"dograb", QtValue::None},
    QtOption{"sync", QtValue::None},
};

constexpr std::array<std::string_view, 2> kLongOptions{"help", "version"};

// A fresh result that carries only the message, so the paths, notes and Qt arguments gathered
// before it are dropped.
WindowCommandLine UsageError(std::string message) {
    WindowCommandLine parsed;
    parsed.action = WindowCommandLine::Action::UsageError;
    parsed.error = std::move(message);
    return parsed;
}

WindowCommandLine Answer(WindowCommandLine::Action action) {
    WindowCommandLine parsed;
    parsed.action = action;
    return parsed;
}

// The note on an item left out, its name escaped as fennaway-extract escapes names.
std::string LeftOutNote(const std::string& item, std::string_view reason) {
    std::string note = "fennaway: ";
    AppendEscapedCell(note, item);
    note.append(": left out: ").append(reason).push_back('\n');
    return note;
}

// Adds either one path or one note, never both. Example: "a/../b.jpg" with current folder
// "/home/x" becomes "/home/x/b.jpg".
void AddItem(WindowCommandLine& parsed, const std::string& item, const std::string& currentFolder) {
    if (item.empty()) {
        parsed.notes.emplace_back("fennaway: an empty name left out\n");
        return;
    }
    // Paths are held as text: bytes that are not UTF-8 would turn into another path.
    if (!IsValidUtf8(item)) {
        parsed.notes.push_back(LeftOutNote(item, "its name is not valid UTF-8"));
        return;
    }
    // An absolute item is not normalised, so "/a/../b" stays exactly as written.
    if (item.front() == '/') {
        parsed.paths.push_back(item); // as it is, as a drop takes it
        return;
    }
    if (currentFolder.empty()) {
        parsed.notes.push_back(LeftOutNote(item, "the current folder is unknown"));
        return;
    }
    if (!IsValidUtf8(currentFolder)) {
        parsed.notes.push_back(LeftOutNote(item, "the current folder's name is not valid UTF-8"));
        return;
    }
    // The current folder is a physical path, so its ".." can be resolved by the letters.
    parsed.paths.push_back(
        (std::filesystem::path(currentFolder) / item).lexically_normal().string());
}

// Exact, case-sensitive match only: unlike --help and --version, Qt's options cannot be shortened.
const QtOption* FindQtOption(std::string_view name) {
    for (const QtOption& option : kQtOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

} // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args,
                                         const std::string& currentFolder) {
    WindowCommandLine parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" names a file, as in the GNU tools' operands.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            AddItem(parsed, arg, currentFolder);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Example: for "--style=fusion", word is "style=fusion", equal is 5 and name is "style";
        // without '=', name is the whole word.
        const bool twoDashes = arg[1] == '-';
        const std::string_view word = std::string_view(arg).substr(twoDashes ? 2 : 1);
        const std::size_t equal = word.find('=');
        const std::string_view name = word.substr(0, equal);
        if (const QtOption* qt = FindQtOption(name)) {
            const std::string qtName = "-" + std::string(name); // the form Qt always knows
            const bool hasEqual = equal != std::string_view::npos;
            switch (qt->value) {
            case QtValue::None:
                if (hasEqual)
                    return UsageError("option '" + qtName + "' doesn't allow an argument");
                parsed.qtArguments.push_back(qtName);
                break;
            case QtValue::EqualOnly:
                if (!hasEqual)
                    return UsageError(qtName + " needs a value (" + qtName + "=VALUE)");
                // word.substr(equal) keeps the '=', so "--qmljsdebugger=port:1234" becomes
                // "-qmljsdebugger=port:1234".
                parsed.qtArguments.push_back(qtName + std::string(word.substr(equal)));
                break;
            case QtValue::NextOrEqual:
            case QtValue::Next:
                if (hasEqual && qt->value == QtValue::NextOrEqual) {
                    parsed.qtArguments.push_back(qtName + std::string(word.substr(equal)));
                    break;
                }
                // A Next option given "=value" is refused, as is one that ends the arguments.
                // Otherwise the following argument is taken as the value even if it starts with a
                // dash: "-platform --help" gives Qt "--help" as the platform.
                if (hasEqual || i + 1 == args.size())
                    return UsageError(qtName + " needs a value");
                parsed.qtArguments.push_back(qtName);
                parsed.qtArguments.push_back(args[++i]);
                break;
            }
            continue;
        }
        // Only the exact "-h"; "-help" with one dash falls to the unknown-option error below.
        if (arg == "-h")
            return Answer(WindowCommandLine::Action::Help);
        if (!twoDashes || name.empty())
            return UsageError("unknown option " + arg);
        // Every long option that starts with the typed prefix is a match, and the last one wins.
        // The two names differ in their first letter, so a non-empty prefix matches at most one:
        // "--vers" gives version.
        std::string_view match;
        for (const std::string_view option : kLongOptions) {
            if (option.starts_with(name))
                match = option;
        }
        if (match.empty())
            return UsageError("unknown option " + arg);
        // "--help=x" and "--vers=x" are refused with the full option name.
        if (equal != std::string_view::npos)
            return UsageError("option '--" + std::string(match) + "' doesn't allow an argument");
        // Answered at once, so later arguments are never looked at, even ones that would be
        // errors.
        return Answer(match == "help" ? WindowCommandLine::Action::Help
                                      : WindowCommandLine::Action::Version);
    }
    // Reached only when no help, version or error came up, so action is still Open.
    return parsed;
}

} // namespace fennaway
