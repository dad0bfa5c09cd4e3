// "Start Extrating" where reads are slow, against fennaway-extract -j 8 on the same files,
// measured alternately in one process, with the longest gap between two handled input events
// during the run against the same probe on the idle window.
//
//   bench_run_storage cold [files] [repeats]     distinct files, dropped from the page cache
//                                                (posix_fadvise) before every run and command
//   bench_run_storage slow FOLDER [repeats]      the files of FOLDER, say a slowfs mount
//   bench_run_storage share FOLDER [repeats]     the same without the command (whose reference
//                                                is measured by bench/share/bench_share.py),
//                                                and the process's peak memory
//   bench_run_storage warm [files] [repeats]     links to the corpus, cached; against -j 1

#include "BenchWindow.h"
#include "support/InputGaps.h"

#include <QDir>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace fennaway::bench;

// `count` distinct files, each the first 8 KiB of a corpus photo (the reader looks at 4 KiB),
// so that dropping one from the page cache drops no other.
class DistinctPhotos {
public:
    explicit DistinctPhotos(int count) {
        const QDir corpus(QStringLiteral(FENNAWAY_CORPUS_DIR));
        const QStringList names = corpus.entryList(
            {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files, QDir::Name);
        if (names.isEmpty() || !dir_.isValid())
            Fail(QStringLiteral("No corpus photos in %1, or no temporary folder")
                     .arg(corpus.path()));
        std::vector<QByteArray> heads;
        for (const QString& name : names) {
            QFile f(corpus.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                Fail(QStringLiteral("Cannot read %1").arg(f.fileName()));
            heads.push_back(f.read(8192));
        }
        for (int i = 0; i < count; ++i) {
            const QString path = dir_.filePath(QStringLiteral("%1-%2")
                                                   .arg(i, 5, 10, QLatin1Char('0'))
                                                   .arg(names[i % names.size()]));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(heads[i % heads.size()]) < 0)
                Fail(QStringLiteral("Cannot write %1").arg(path));
            paths_ << path;
        }
        ::sync();
    }
    const QStringList& Paths() const { return paths_; }

private:
    QTemporaryDir dir_;
    QStringList paths_;
};

// Drops every file's pages from the cache; needs no privileges.
void DropFromCache(const QStringList& paths) {
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

double RunExtract(const QString& program, const QString& ini, const QStringList& paths,
                  const char* jobs) {
    const auto start = Clock::now();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, QStringList{QStringLiteral("-j"), QString::fromLatin1(jobs),
                                       QStringLiteral("--ini"), ini, QStringLiteral("--")} +
                               paths);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() > 1)
        Fail(QStringLiteral("%1 failed: %2").arg(program, process.errorString()));
    return Seconds(Clock::now() - start);
}

void Print(const char* label, const std::vector<double>& values, const char* unit) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-28s median %8.3f %s  range %.3f to %.3f  [", label, Median(values), unit,
                sorted.front(), sorted.back());
    for (std::size_t i = 0; i < values.size(); ++i)
        std::printf(i ? " %.3f" : "%.3f", values[i]);
    std::printf("]\n");
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    const bool cold = std::strcmp(mode, "cold") == 0;
    const bool share = std::strcmp(mode, "share") == 0;
    const bool slow = share || std::strcmp(mode, "slow") == 0;
    const bool warm = std::strcmp(mode, "warm") == 0;
    if (!cold && !slow && !warm)
        Fail(QStringLiteral(
            "usage: bench_run_storage cold|warm [files] [repeats] | slow|share FOLDER [repeats]"));
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 7;
    UseOffscreenPlatform();
    QApplication app(argc, argv);
    const QString extract =
        QApplication::applicationDirPath() + QStringLiteral("/fennaway-extract");

    QStringList paths;
    std::unique_ptr<DistinctPhotos> distinct;
    std::unique_ptr<PhotoSet> links;
    if (slow) {
        if (argc < 3)
            Fail(QStringLiteral("slow needs a folder"));
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        if (paths.isEmpty())
            Fail(QStringLiteral("No files in %1").arg(folder.path()));
    } else {
        const int files = argc > 2 ? std::atoi(argv[2]) : (cold ? 2800 : 10000);
        if (cold) {
            distinct = std::make_unique<DistinctPhotos>(files);
            paths = distinct->Paths();
        } else {
            links = std::make_unique<PhotoSet>(files);
            paths = links->Paths();
        }
    }
    const char* jobs = warm ? "1" : "8";
    if (share)
        std::printf("%s: %lld files, %d repeats\n", mode, static_cast<long long>(paths.size()),
                    repeats);
    else
        std::printf("%s: %lld files, %d repeats, against fennaway-extract -j %s\n", mode,
                    static_cast<long long>(paths.size()), repeats, jobs);

    std::vector<double> runs, extracts, ratios, gaps, idleGaps, gapRatios;
    for (int r = 0; r < repeats; ++r) {
        BenchWindow window(paths);
        if (cold)
            DropFromCache(paths);
        InputGaps probe(window.Window());
        probe.Start();
        const double run = window.Run();
        probe.Stop();
        gaps.push_back(probe.LongestMs());
        idleGaps.push_back(IdleLongestGapMs(window.Window(), run));
        runs.push_back(run);
        gapRatios.push_back(gaps.back() / idleGaps.back());
        if (share)
            continue;
        if (cold)
            DropFromCache(paths);
        const double command = RunExtract(extract, window.IniPath(), paths, jobs);
        extracts.push_back(command);
        ratios.push_back(run / command);
    }
    Print("run s", runs, "s ");
    if (!share) {
        Print("fennaway-extract s", extracts, "s ");
        Print("run / fennaway-extract", ratios, "x ");
    }
    Print("longest gap in the run", gaps, "ms");
    Print("longest gap, idle window", idleGaps, "ms");
    Print("run gap / idle gap", gapRatios, "x ");
    if (share) {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("peak memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    return 0;
}
