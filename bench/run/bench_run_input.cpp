// How long input waits during "Start Extrating": while the run works through a large photo
// set on a real, shown window, another thread posts a key press to the window every 2 ms and
// the window's event filter notes when each is handled. Prints the longest gap between two
// handled presses and the 99th percentile, with the yield at its throttle and, with "both",
// also yielding on every call for comparison (far slower).
//
//   bench_run_input [files] [throttle|both]      (defaults: 10000 files, throttle)

#include "BenchWindow.h"
#include "platform/Yield.h"
#include "support/InputGaps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace fennaway::bench;

struct Result {
    double runSeconds = 0;
    int posted = 0;
    int handled = 0;
    double longestGapMs = 0;
    double p99GapMs = 0;
};

Result Measure(const QStringList& photos, bool yieldEveryCall) {
    BenchWindow window(photos);
    InputGaps probe(window.Window());
    fennaway::SetYieldEveryCall(yieldEveryCall);
    probe.Start();
    Result result;
    result.runSeconds = window.Run();
    probe.Stop();
    fennaway::SetYieldEveryCall(false);
    result.posted = probe.Posted();
    result.handled = probe.Handled();
    result.longestGapMs = probe.LongestMs();
    result.p99GapMs = probe.P99Ms();
    return result;
}

void Print(const char* mode, const Result& r) {
    std::printf("%-12s %9.3f %8d %8d %14.1f %10.1f\n", mode, r.runSeconds, r.posted, r.handled,
                r.longestGapMs, r.p99GapMs);
}

} // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const bool both = argc > 2 && std::strcmp(argv[2], "both") == 0;
    if (files < 1 || (argc > 2 && !both && std::strcmp(argv[2], "throttle") != 0))
        Fail(QStringLiteral("usage: bench_run_input [files] [throttle|both]"));
    UseOffscreenPlatform();
    QApplication app(argc, argv);

    const PhotoSet photos(files);
    std::printf("%d files (%s to %d corpus photos), a key press posted every %lld ms\n", files,
                photos.LinkKind(), photos.CorpusSize(),
                static_cast<long long>(InputGaps::kPostEvery.count()));
    std::printf("%-12s %9s %8s %8s %14s %10s\n", "yield", "run s", "posted", "handled",
                "longest gap ms", "p99 ms");
    Print("throttled", Measure(photos.Paths(), false));
    if (both)
        Print("every call", Measure(photos.Paths(), true));
    return 0;
}
