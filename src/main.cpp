#include "app/DisplayChoice.h"
#include "app/MainWindow.h"
#include "app/WindowCommandLine.h"
#include "platform/QtTranslations.h"
#include "shared/EscapedText.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A line on standard error, its control characters escaped when that is a terminal.
void PrintError(const std::string& line) {
    if (::isatty(STDERR_FILENO) != 1) {
        std::fputs(line.c_str(), stderr);
        return;
    }
    std::string shown;
    fennaway::AppendForTerminal(shown, line);
    std::fputs(shown.c_str(), stderr);
}

// The help and the version: a write that fails is an error, as in the GNU tools.
int WriteText(const char* text) {
    errno = 0;
    std::fputs(text, stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "fennaway: write error: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 1;
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

} // namespace

int main(int argc, char** argv) {
    using fennaway::WindowCommandLine;
    // Read before the application object exists: the help needs no display.
    const WindowCommandLine command = fennaway::ParseWindowCommandLine(
        std::vector<std::string>(argv + 1, argv + argc), CurrentFolder());
    switch (command.action) {
    case WindowCommandLine::Action::Help:
        return WriteText(fennaway::kWindowHelp);
    case WindowCommandLine::Action::Version:
        return WriteText("fennaway " FENNAWAY_VERSION "\n");
    case WindowCommandLine::Action::UsageError:
        PrintError("fennaway: " + command.error + "\nTry 'fennaway --help'.\n");
        return 2;
    case WindowCommandLine::Action::Open:
        break;
    }
    for (const std::string& note : command.notes)
        PrintError(note);
    if (const auto refusal = fennaway::PrepareDisplay(command.qtArguments)) {
        PrintError(*refusal);
        return 1;
    }

    // Qt sees its own options only: a file named like one of them stays a file.
    std::vector<std::string> qtArguments{argv[0]};
    qtArguments.insert(qtArguments.end(), command.qtArguments.begin(), command.qtArguments.end());
    std::vector<char*> qtArgv;
    for (std::string& argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());

    QApplication app(qtArgc, qtArgv.data());
    QApplication::setApplicationName(QStringLiteral("Fennaway"));
    // Names the desktop entry, so that a Wayland compositor matches the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.ardentine.Fennaway"));
    fennaway::InstallQtTranslations(QLocale());
    fennaway::MainWindow window(QCoreApplication::applicationDirPath());
    window.load();
    window.show();
    // Added once the loop runs, as a drop would be: the window is up while a folder is scanned.
    if (!command.paths.empty())
        QTimer::singleShot(0, &window, [&] { window.openPaths(command.paths); });
    return QApplication::exec();
}
