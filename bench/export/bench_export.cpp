// "Save Results As Text File" and "Copy Results To Clipboard" over a large results list, all
// rows checked, on a real, shown main window (offscreen unless QT_QPA_PLATFORM says
// otherwise), with the yield at its normal throttle. In each round, in turn:
//   - the report: the click, from press to return (the dialog answers at once);
//   - the reference: the report's own bytes written to a file in the same folder with one
//     write(2) per line;
//   - the clipboard copy: the click, up to the confirmation (answered at once).
// Then rounds of the report again while another thread posts a key press to the window every
// 2 ms; the window notes when each is handled, up to the first turn of the event loop after
// the click, and the longest gap between two is kept.
//
//   bench_export [rows=1000000] [rounds=7]

#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "support/Basics.h"
#include "support/InputGaps.h"
#include "ui/ListModel.h"
#include "ui/Settings.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace fennaway;
using namespace fennaway::bench;

struct Stats {
    double median = 0, low = 0, high = 0;
};
Stats Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

class OkDialogs final : public Dialogs {
public:
    MessageAnswer Message(const QString& text, const QString&, MessageButtons,
                          MessageIcon) override {
        texts << text;
        return MessageAnswer::Ok;
    }
    std::optional<QString> InputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QStringList texts;
};

class SaveTo final : public FileDialogs {
public:
    QString path;
    QString OpenFiles(const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&) override { return path; }
    QString PickFolder(const QString&, const QString&) override { return {}; }
};

// Rows shaped like a run's: per photo a FILE row, its tags, and an empty row.
void FillResults(ListModel& results, int rows) {
    static const char* const tags[][2] = {
        {"Make:", "Veyra Imaging"},
        {"Model:", "Veyra Q1"},
        {"Orientation:", "1"},
        {"XResolution:", "72.0"},
        {"YResolution:", "72.0"},
        {"ResolutionUnit:", "2"},
        {"Software:", "Veyra 1.0.6"},
        {"DateTime:", "2021:08:31 10:00:00"},
        {"ExifOffset:", "214"},
        {"ExposureTime:", "1/125"},
        {"FNumber:", "f/5.6"},
        {"ISOSpeedRatings:", "200"},
        {"ExifVersion:", "0231"},
        {"DateTimeOriginal:", "2021:08:31 10:00:00"},
        {"ShutterSpeedValue:", "1/125"},
        {"ApertureValue:", "f/5.6"},
        {"Flash:", "16"},
        {"FocalLength:", "35.0 mm"},
        {"UserComment:", "Harbour at night, seen from the pier"},
        {"ColorSpace:", "1"},
        {"ExifImageWidth:", "4000"},
        {"ExifImageHeight:", "3000"},
    };
    constexpr int perPhoto = static_cast<int>(std::size(tags)) + 2;
    for (int i = 0; i < rows; ++i) {
        const int k = i % perPhoto;
        int at;
        if (k == 0) {
            at = results.AppendRow(QStringLiteral("FILE"));
            results.SetSubItem(at, 1,
                               QStringLiteral("/home/user/Pictures/2021/photo-%1.jpg").arg(i));
        } else if (k == perPhoto - 1) {
            at = results.AppendRow(QString());
        } else {
            at = results.AppendRow(QString::fromUtf8(tags[k - 1][0]));
            results.SetSubItem(at, 1, QString::fromUtf8(tags[k - 1][1]));
        }
        results.SetChecked(at, true);
    }
}

// The same bytes, one write(2) per line.
double WritePerLine(const QByteArray& bytes, const QString& path) {
    const auto start = Clock::now();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        Fail("cannot create the reference file");
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        end = end < 0 ? bytes.size() : end + 1;
        if (::write(fd, bytes.constData() + at, static_cast<size_t>(end - at)) != end - at)
            Fail("reference write failed");
        at = end;
    }
    ::close(fd);
    return Seconds(Clock::now() - start);
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    if (rows < 1 || rounds < 1)
        Fail("usage: bench_export [rows] [rounds]");
    UseOffscreenPlatform();
    QApplication app(argc, argv);

    QTemporaryDir settingsDir, programDir, outDir;
    if (!settingsDir.isValid() || !programDir.isValid() || !outDir.isValid())
        Fail("cannot make a temporary folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    OkDialogs dialogs;
    SaveTo saveTo;
    saveTo.path = outDir.filePath(QStringLiteral("report.txt"));
    Settings settings;
    MainWindow mainWindow(programDir.path(), Services{&dialogs, &saveTo, nullptr, &settings});
    mainWindow.setExitHandler([] {});
    mainWindow.load();
    mainWindow.show();
    FillResults(mainWindow.resultsModel(), rows);
    QApplication::processEvents();

    std::vector<double> report, perLine, clip;
    qsizetype reportBytes = 0, clipChars = 0;
    for (int round = 0; round < rounds; ++round) {
        dialogs.texts.clear();
        auto start = Clock::now();
        mainWindow.saveTextReport();
        report.push_back(Seconds(Clock::now() - start));
        if (!dialogs.texts.isEmpty())
            Fail(QStringLiteral("the report raised a box: ") + dialogs.texts.front());
        QFile file(saveTo.path);
        if (!file.open(QIODevice::ReadOnly))
            Fail("no report written");
        const QByteArray bytes = file.readAll();
        reportBytes = bytes.size();
        perLine.push_back(WritePerLine(bytes, outDir.filePath(QStringLiteral("reference.txt"))));

        start = Clock::now();
        mainWindow.copyToClipboard();
        clip.push_back(Seconds(Clock::now() - start));
        clipChars = QGuiApplication::clipboard()->text().size();
        if (dialogs.texts.size() != 1)
            Fail("the copy did not end with its confirmation alone");
    }

    // Input while the report is written.
    InputGaps probe(mainWindow);
    std::vector<double> longest, p99, lastGap;
    for (int round = 0; round < rounds; ++round) {
        probe.Start();
        const auto clicked = Clock::now();
        mainWindow.saveTextReport();
        // The input that waited through the end of the click (the last rows, the final flush,
        // the sync to disk and the rename) is handled here and counts too.
        const auto returned = Clock::now();
        QCoreApplication::processEvents();
        probe.Stop();
        const std::vector<Clock::time_point>& times = probe.Times();
        for (std::size_t i = 1; i < times.size(); ++i)
            if (times[i] >= returned && times[i - 1] < returned)
                lastGap.push_back(InputGaps::Ms(times[i] - times[i - 1]));
        // Where in the click the longest gap ended, in per cent of its duration.
        double where = 0, widest = 0;
        for (std::size_t i = 1; i < times.size(); ++i) {
            const double gap = InputGaps::Ms(times[i] - times[i - 1]);
            if (gap > widest) {
                widest = gap;
                where = 100 * Seconds(times[i] - clicked) / Seconds(returned - clicked);
            }
        }
        std::printf("round %d: longest gap %.1f ms, ending at %.0f%% of the click\n", round + 1,
                    widest, where);
        if (probe.Handled() < 2)
            Fail("no input was handled during the report");
        longest.push_back(probe.LongestMs());
        p99.push_back(probe.P99Ms());
    }

    const auto print = [](const char* what, const std::vector<double>& v, const char* unit,
                          double scale) {
        const Stats s = Summarise(v);
        std::printf("%-34s median %9.3f %s  (range %.3f .. %.3f)\n", what, s.median * scale, unit,
                    s.low * scale, s.high * scale);
    };
    std::printf("%d rows, all checked; report %lld bytes, clipboard %lld characters; %d rounds\n",
                rows, static_cast<long long>(reportBytes), static_cast<long long>(clipChars),
                rounds);
    print("report (saveTextReport)", report, "s ", 1);
    print("same bytes, one write(2) per line", perLine, "s ", 1);
    print("clipboard (copyToClipboard)", clip, "s ", 1);
    std::vector<double> ratioReport, ratioClip;
    for (int i = 0; i < rounds; ++i) {
        ratioReport.push_back(report[i] / perLine[i]);
        ratioClip.push_back(clip[i] / report[i]);
    }
    print("ratio report / per-line writes", ratioReport, "x ", 1);
    print("ratio clipboard / report", ratioClip, "x ", 1);
    print("longest input gap during the report", longest, "ms", 1);
    print("99th percentile gap", p99, "ms", 1);
    if (!lastGap.empty())
        print("gap across the click's end", lastGap, "ms", 1);
    return 0;
}
