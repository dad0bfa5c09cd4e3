#pragma once

// What `fennaway` makes of its arguments. Standard C++ only: it runs before the application
// object exists, so that --help and --version answer where there is no display.

#include <string>
#include <vector>

namespace fennaway {

struct WindowCommandLine {
    enum class Action { Open, Help, Version, UsageError } action = Action::Open;
    // Qt's own options with their values, in their order, for the application object.
    std::vector<std::string> qtArguments;
    // The files and folders to add, absolute, valid UTF-8, in the order given.
    std::vector<std::string> paths;
    // Lines for standard error, one per item left out, each ending with a line feed.
    std::vector<std::string> notes;
    std::string error; // the usage error's message
};

// GNU conventions where Qt's options leave room for them: --help (-h) and --version, which
// may be shortened while unambiguous; options may follow the items; "--" ends the options.
// Qt's documented options (-platform NAME, -style=NAME, and their "--" forms) pass to Qt.
// A relative item is made absolute against `currentFolder` (empty: unknown).
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args,
                                         const std::string& currentFolder);

extern const char* const kWindowHelp;

} // namespace fennaway
