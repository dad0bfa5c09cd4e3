// How long input waits during "Start Extrating": while the run works through a large photo
// set on a real, shown window, another thread posts a key press to the window every 2 ms and
// the window's event filter notes when each is handled. Prints the longest gap between two
// handled presses and the 99th percentile, with the yield at its throttle and, with "both",
// also yielding on every call for comparison (far slower).
//
//   bench_run_input [files] [throttle|both]      (defaults: 10000 files, throttle)

#include "BenchWindow.h"
#include "platform/Yield.h"

#include <QKeyEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace fennaway::bench;
using namespace std::chrono_literals;

constexpr auto kPostEvery = 2ms;

class Arrivals final : public QObject {
public:
    bool recording = false;
    std::vector<Clock::time_point> times;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (recording && event->type() == QEvent::KeyPress)
            times.push_back(Clock::now());
        return false;
    }
};

struct Result {
    double runSeconds = 0;
    int posted = 0;
    int handled = 0;
    double longestGapMs = 0;
    double p99GapMs = 0;
};

Result Measure(const QStringList& photos, bool yieldEveryCall) {
    BenchWindow window(photos);
    Arrivals arrivals;
    window.Form().installEventFilter(&arrivals);
    // Events are made on the posting thread. A key event is plain data once given its device;
    // a mouse event's constructor updates the pointing device's shared state, so it is not used.
    const QInputDevice* keyboard = QInputDevice::primaryKeyboard();
    QObject* target = &window.Form();
    std::atomic<bool> stop = false;
    std::atomic<int> posted = 0;

    fennaway::SetYieldEveryCall(yieldEveryCall);
    arrivals.recording = true;
    std::thread poster([&] {
        auto next = Clock::now();
        while (!stop.load()) {
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift,
                                                              Qt::ShiftModifier, 0, 0, 0, QString(),
                                                              false, 1, keyboard));
            ++posted;
            next = std::max(next + kPostEvery, Clock::now());
            std::this_thread::sleep_until(next);
        }
    });
    Result result;
    result.runSeconds = window.Run();
    arrivals.recording = false;
    stop = true;
    poster.join();
    fennaway::SetYieldEveryCall(false);
    QCoreApplication::removePostedEvents(target, QEvent::KeyPress);

    std::vector<double> gaps;
    for (std::size_t i = 1; i < arrivals.times.size(); ++i)
        gaps.push_back(
            std::chrono::duration<double, std::milli>(arrivals.times[i] - arrivals.times[i - 1])
                .count());
    std::sort(gaps.begin(), gaps.end());
    result.posted = posted.load();
    result.handled = static_cast<int>(arrivals.times.size());
    if (!gaps.empty()) {
        result.longestGapMs = gaps.back();
        const auto rank =
            static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(gaps.size())));
        result.p99GapMs = gaps[std::max<std::size_t>(rank, 1) - 1];
    }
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
                photos.LinkKind(), photos.CorpusSize(), static_cast<long long>(kPostEvery.count()));
    std::printf("%-12s %9s %8s %8s %14s %10s\n", "yield", "run s", "posted", "handled",
                "longest gap ms", "p99 ms");
    Print("throttled", Measure(photos.Paths(), false));
    if (both)
        Print("every call", Measure(photos.Paths(), true));
    return 0;
}
