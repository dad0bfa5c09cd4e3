#pragma once

// Runs fennaway-extract as a program, for the tests of its output.
#include "../exif/ExifFixture.h"
#include "../exif/ReaderHelpers.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace extractcli {

using namespace fixture;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

using fennaway::testing::ShellQuote;

class ExtractCli : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(exe_))
            FAIL() << exe_ << " is missing: build the target fennaway-extract first";
    }

    // Runs the program with a known locale (`env`: further NAME=VALUE settings) and a time
    // limit, so that a hang fails the test; `redirect` replaces the capture of its output.
    Result Run(const std::vector<std::string>& args, const std::string& env = "LC_ALL=C",
               const std::string& redirect = "") {
        std::string cmd = "env -u LC_ALL -u LC_NUMERIC -u LANG " + env + " timeout 20 " + runAs_ +
                          ShellQuote(exe_);
        for (const auto& a : args)
            cmd += " " + ShellQuote(a);
        const std::string errFile = (dir_.Path() / "stderr.txt").string();
        cmd += " 2>" + ShellQuote(errFile) + redirect;
        Result r;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
                r.out.append(buf, n);
            const int status = pclose(p);
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::ifstream in(errFile, std::ios::binary);
        r.err.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }

    std::string exe_ = std::string(FENNAWAY_BIN_DIR) + "/fennaway-extract";
    std::string runAs_; // a command that runs the program as another user
    TempDir dir_;
};

} // namespace extractcli
