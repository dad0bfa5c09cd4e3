// The walk and listing of a scan of the root folder "/" for an extension no file has, without a
// window, against find(1) over the same folders (the kernel's file systems pruned, as the
// scan leaves them out), run alternately. It shows that such a scan ends, how long it takes
// and how many folders it searches.
//
//   bench_scan_root [repeats=7] [folder=/] [extension]
//
// With an extension, the scan lists that extension's files (the scan alone, on a share).

#include "walk/ScannedFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace fennaway;
using Clock = std::chrono::steady_clock;

std::string kPattern = "*.no-file-has-this-extension";

// What the scan leaves out, in find's words.
const char* const kPruned =
    "\\( -fstype proc -o -fstype sysfs -o -fstype devtmpfs -o -fstype devpts -o -fstype cgroup "
    "-o -fstype cgroup2 -o -fstype debugfs -o -fstype tracefs -o -fstype securityfs -o -fstype "
    "configfs -o -fstype bpf -o -fstype pstore -o -fstype efivarfs -o -fstype mqueue -o -fstype "
    "hugetlbfs -o -fstype binfmt_misc -o -fstype fusectl -o -fstype nsfs -o -fstype autofs \\) "
    "-prune -o";

class CountingHost final : public ScanHost {
public:
    long failures = 0;
    void Yield() override {}
    bool Stopped() const override { return false; }
    void ReportFailure(const std::string&, int, const std::string&) override { ++failures; }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Join(const std::vector<double>& values) {
    std::string out;
    for (double v : values)
        out += (out.empty() ? "" : " ") + std::to_string(v).substr(0, 5);
    return out;
}

long CountLines(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    long lines = 0;
    for (int c; pipe != nullptr && (c = std::fgetc(pipe)) != EOF;)
        lines += c == '\n';
    if (pipe != nullptr)
        ::pclose(pipe);
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string folder = argc > 2 ? argv[2] : "/";
    const std::string find = "find '" + folder + "' " + kPruned;
    if (argc > 3)
        kPattern = std::string("*.") + argv[3];

    std::vector<double> scans, finds;
    std::size_t searched = 0;
    long listed = 0, failures = 0;
    for (int r = 0; r < repeats; ++r) {
        auto start = Clock::now();
        CountingHost host;
        const FolderList folders = FolderTree(folder, host, kPattern);
        listed = 0;
        ForEachScannedFile(
            folders, kPattern, [](AddFolderStep, const std::function<void()>& body) { body(); },
            host, [&](const std::string&) { ++listed; });
        scans.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        searched = folders.size();
        failures = host.failures;

        start = Clock::now();
        if (std::system((find + " -iname '" + kPattern + "' -print >/dev/null 2>&1").c_str()) == -1)
            return 1;
        finds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        std::fprintf(stderr, "repeat %d: scan %.2f s, find %.2f s\n", r + 1, scans.back(),
                     finds.back());
    }
    const long findFolders = CountLines(find + " -type d -print 2>/dev/null");
    std::printf("scan of %s for %s, %d repeats\n", folder.c_str(), kPattern.c_str(), repeats);
    std::printf("  folders in the scan's folder list: %zu (find, links not followed: %ld)\n",
                searched, findFolders);
    std::printf("  files listed: %ld, walk failures reported: %ld\n", listed, failures);
    std::printf("  scan: median %.2f s (%s)\n", Median(scans), Join(scans).c_str());
    std::printf("  find: median %.2f s (%s)\n", Median(finds), Join(finds).c_str());
    std::printf("  scan / find: %.2fx\n", Median(scans) / Median(finds));
    return 0;
}
