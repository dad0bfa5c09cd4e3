#pragma once

// Runs a program with its standard error on a pseudo-terminal, for the tests of what it shows
// on a terminal.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace fennaway::testing {

struct TerminalRun {
    std::string terminal; // what the terminal received
    std::string out;      // standard output, when it went into a file
};

// Runs `exe` in the C locale with standard error on a raw pseudo-terminal; standard output goes
// to the same terminal, or into `outFile` when one is given.
inline TerminalRun RunOnTerminal(const std::string& exe, const std::vector<std::string>& args,
                                 const std::optional<std::string>& outFile = std::nullopt) {
    TerminalRun result;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed";
        return result;
    }
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw); // the bytes as written: no LF to CR LF
    tcsetattr(slave, TCSANOW, &raw);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out =
            outFile ? ::open(outFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : slave;
        dup2(out, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        close(slave);
        setenv("LC_ALL", "C", 1);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(slave);
    char buf[4096];
    for (;;) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0)
            result.terminal.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the program has ended and closed its side
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    if (outFile) {
        std::ifstream in(*outFile, std::ios::binary);
        result.out.assign(std::istreambuf_iterator<char>(in), {});
    }
    return result;
}

} // namespace fennaway::testing
