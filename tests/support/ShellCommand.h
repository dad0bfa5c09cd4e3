#pragma once

// Running a shell command from a test and reading what it prints.
#include <cstdio>
#include <string>

namespace fennaway::testing {

// `s` as one word of a POSIX shell command line, whatever bytes it holds.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// What `command` prints on standard output; empty when it cannot be started.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

} // namespace fennaway::testing
