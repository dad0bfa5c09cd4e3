// "Start Extrating" over a large photo set on a real, shown window, against fennaway-extract
// reading the same files, measured alternately in one process; prints the medians and ratios.
// Each repeat has a fresh window and clicks twice: the first run into an empty results list,
// the second into the list that already holds the first run's rows.
//
//   bench_run_vs_extract [files] [repeats]      (defaults: 10000 files, 7 repeats)

#include "BenchWindow.h"

#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace fennaway::bench;

// One program start per batch of about 128 KiB of arguments, as xargs makes them.
std::vector<QStringList> Batches(const QStringList& paths) {
    constexpr qsizetype kBatchBytes = 128 * 1024;
    std::vector<QStringList> batches(1);
    qsizetype bytes = 0;
    for (const QString& path : paths) {
        if (bytes > kBatchBytes) {
            batches.emplace_back();
            bytes = 0;
        }
        batches.back().push_back(path);
        bytes += path.size() + 1;
    }
    return batches;
}

// Runs the batches one after another; returns the seconds for all of them. With `rows`, the
// output is read and its lines counted instead of being thrown away.
double RunExtract(const QString& program, const QString& ini,
                  const std::vector<QStringList>& batches, qint64* rows = nullptr) {
    const auto start = Clock::now();
    for (const QStringList& batch : batches) {
        QProcess process;
        if (!rows)
            process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program,
                      QStringList{QStringLiteral("--ini"), ini, QStringLiteral("--")} + batch);
        // Status 1 only says that some photos (the damaged ones of the corpus) failed to read.
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() > 1)
            Fail(QStringLiteral("%1 failed: %2").arg(program, process.errorString()));
        if (rows)
            *rows += process.readAllStandardOutput().count('\n');
    }
    return Seconds(Clock::now() - start);
}

void PrintTimes(const char* label, const std::vector<double>& times) {
    std::printf("%-34s median %.3f s  [", label, Median(times));
    for (std::size_t i = 0; i < times.size(); ++i)
        std::printf(i ? " %.3f" : "%.3f", times[i]);
    std::printf("]\n");
}

} // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 7;
    if (files < 1 || repeats < 1)
        Fail(QStringLiteral("usage: bench_run_vs_extract [files] [repeats]"));
    UseOffscreenPlatform();
    QApplication app(argc, argv);

    const QString extract =
        QApplication::applicationDirPath() + QStringLiteral("/fennaway-extract");
    const PhotoSet photos(files);
    const auto batches = Batches(photos.Paths());
    std::printf("%d files (%s to %d corpus photos), fennaway-extract in %zu batches\n", files,
                photos.LinkKind(), photos.CorpusSize(), batches.size());

    std::vector<double> runTimes;
    std::vector<double> secondRunTimes;
    std::vector<double> extractTimes;
    qint64 runRows = 0;
    qint64 extractRows = 0;
    qsizetype errorBoxes = 0;
    for (int i = 0; i < repeats; ++i) {
        BenchWindow window(photos.Paths());
        if (i == 0) // warms the page cache and counts the rows, untimed
            RunExtract(extract, window.IniPath(), batches, &extractRows);
        runTimes.push_back(window.Run());
        runRows = window.Window().resultsModel().Size();
        errorBoxes = window.ErrorBoxes();
        extractTimes.push_back(RunExtract(extract, window.IniPath(), batches));
        secondRunTimes.push_back(window.Run());
        if (window.Window().resultsModel().Size() != 2 * runRows)
            Fail(QStringLiteral("The second run did not add the first run's rows again"));
    }
    if (runRows != extractRows)
        Fail(QStringLiteral("Rows differ: run %1, fennaway-extract %2")
                 .arg(runRows)
                 .arg(extractRows));

    std::printf("rows per run: %lld, error boxes answered: %lld\n", static_cast<long long>(runRows),
                static_cast<long long>(errorBoxes));
    PrintTimes("run (startRun):", runTimes);
    PrintTimes("second run (list holds the first):", secondRunTimes);
    PrintTimes("fennaway-extract:", extractTimes);
    std::printf("ratio run/extract: %.2f (goal: at most 1.2)\n",
                Median(runTimes) / Median(extractTimes));
    std::printf("ratio second run/extract: %.2f (goal: at most 1.3)\n",
                Median(secondRunTimes) / Median(extractTimes));
    return 0;
}
