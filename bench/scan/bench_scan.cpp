// "Add All File(s) In Folder" with the extension jpg over a generated tree of 100,000 empty
// files in 1,000 folders (10% *.jpg), clicked on a real, shown window (offscreen unless
// QT_QPA_PLATFORM says otherwise), against `find TREE -iname '*.jpg'` run alternately.
// Then the same scan while another thread posts a key press to the window every 2 ms: the
// longest gap between two handled presses. Then the walk and the listing alone, without a
// window, to show where the time goes.
//
// `one-folder`: the same click on one folder that holds 200,000 *.jpg files, while the probe
// posts key presses; its longest gap against the same probe on the idle window for as long as
// the scan took, in the same repeat (so under the same load).
//
//   bench_scan [repeats=7] [folders=1000] [files-per-folder=100]
//   bench_scan one-folder [repeats=7] [files=200000]
//   bench_scan folder TREE [repeats=1]   the scan of an existing TREE alone, say a share
//                                        model's mount (bench/share/bench_share.py)

#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/Yield.h"
#include "support/Basics.h"
#include "support/InputGaps.h"
#include "ui/ListModel.h"
#include "ui/Settings.h"
#include "walk/ScannedFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace fennaway;
using namespace fennaway::bench;

// 10 first-level folders of 99 second-level folders each (1,000 folders with the default),
// every folder holding `files` empty files, one in ten named *.jpg (some in capitals).
int MakeTree(const QString& root, int folders, int files) {
    int made = 0, jpgs = 0;
    const auto fill = [&](const QString& folder) {
        QDir().mkpath(folder);
        ++made;
        for (int i = 0; i < files; ++i) {
            const char* ext = i % 10 != 0 ? "dat" : (i % 20 == 0 ? "JPG" : "jpg");
            const QByteArray path =
                QFile::encodeName(QStringLiteral("%1/file%2.%3").arg(folder).arg(i).arg(ext));
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0)
                Fail("cannot make a file");
            ::close(fd);
            jpgs += i % 10 == 0;
        }
    };
    const int perTop = std::max(1, folders / 10 - 1);
    for (int d = 0; made < folders; ++d) {
        const QString top = QStringLiteral("%1/d%2").arg(root).arg(d);
        fill(top);
        for (int e = 0; e < perTop && made < folders; ++e)
            fill(QStringLiteral("%1/e%2").arg(top).arg(e));
    }
    return jpgs;
}

class ScriptedDialogs final : public Dialogs {
public:
    MessageAnswer Message(const QString& text, const QString&, MessageButtons,
                          MessageIcon) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return MessageAnswer::Ok;
    }
    std::optional<QString> InputText(const QString&, const QString&, const QString&) override {
        return QStringLiteral("jpg");
    }
};

class PickTree final : public FileDialogs {
public:
    explicit PickTree(QString tree) : tree_(std::move(tree)) {}
    QString OpenFiles(const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&) override { return {}; }
    QString PickFolder(const QString&, const QString&) override { return tree_; }

private:
    QString tree_;
};

double TimeFind(const QString& tree, int expected) {
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    const auto start = Clock::now();
    find.start(QStringLiteral("find"), {tree, QStringLiteral("-iname"), QStringLiteral("*.jpg")});
    if (!find.waitForFinished(-1) || find.exitCode() != 0)
        Fail("find failed");
    const double seconds = Seconds(Clock::now() - start);
    (void)expected;
    return seconds;
}

void Print(const char* label, const std::vector<double>& values, const char* unit) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-30s median %8.3f %s  range %.3f to %.3f  [", label, Median(values), unit,
                sorted.front(), sorted.back());
    for (std::size_t i = 0; i < values.size(); ++i)
        std::printf(i ? " %.3f" : "%.3f", values[i]);
    std::printf("]\n");
}

// A window set up as a user meets it, whose folder chooser picks `folder`.
struct ShownWindow {
    ShownWindow(const QString& folder, const QString& programFolder) : picker(folder) {
        QDir(programFolder).mkpath(QStringLiteral("x"));
        QFile::copy(QStringLiteral(FENNAWAY_SKIN_FILE), programFolder + QStringLiteral("/x/o.cjs"));
        mainWindow = std::make_unique<MainWindow>(programFolder,
                                                  Services{&dialogs, &picker, nullptr, &settings});
        mainWindow->setExitHandler([] {});
        mainWindow->load();
        mainWindow->show();
        QApplication::processEvents();
    }
    ScriptedDialogs dialogs;
    PickTree picker;
    Settings settings;
    std::unique_ptr<MainWindow> mainWindow;
};

int OneFolder(int argc, char** argv) {
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 7;
    const int files = argc > 3 ? std::atoi(argv[3]) : 200000;
    if (repeats < 1 || files < 1)
        Fail("usage: bench_scan one-folder [repeats] [files]");
    UseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir treeDir, settingsDir, programDir;
    if (!treeDir.isValid() || !settingsDir.isValid() || !programDir.isValid())
        Fail("cannot make a temporary folder");
    for (int i = 0; i < files; ++i) {
        const QByteArray path =
            QFile::encodeName(QStringLiteral("%1/photo%2.jpg").arg(treeDir.path()).arg(i));
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            Fail("cannot make a file");
        ::close(fd);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    ShownWindow window(treeDir.path(), programDir.path());
    MainWindow& mainWindow = *window.mainWindow;

    std::printf("one folder of %d *.jpg files, %d repeats; idle probe after each scan\n", files,
                repeats);
    std::vector<double> scans, gaps, idleGaps, ratios;
    for (int r = 0; r < repeats; ++r) {
        mainWindow.fileModel().Clear();
        QApplication::processEvents();
        InputGaps probe(mainWindow);
        probe.Start();
        const auto start = Clock::now();
        mainWindow.addFolder();
        const double seconds = Seconds(Clock::now() - start);
        probe.StopPosting();
        QApplication::processEvents(); // presses that waited through the end count too
        probe.Stop();
        if (mainWindow.fileModel().Size() != files)
            Fail("the scan listed another number of files");
        scans.push_back(seconds);
        gaps.push_back(probe.LongestMs());
        idleGaps.push_back(IdleLongestGapMs(mainWindow, seconds));
        ratios.push_back(gaps.back() / idleGaps.back());
    }
    Print("scan s", scans, "s ");
    Print("longest gap in the scan", gaps, "ms");
    Print("longest gap, idle window", idleGaps, "ms");
    Print("scan gap / idle gap", ratios, "x ");
    return 0;
}

int GivenFolder(int argc, char** argv) {
    if (argc < 3)
        Fail("usage: bench_scan folder TREE [repeats]");
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 1;
    UseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir, programDir;
    if (!settingsDir.isValid() || !programDir.isValid())
        Fail("cannot make a temporary folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    ShownWindow window(QString::fromLocal8Bit(argv[2]), programDir.path());
    MainWindow& mainWindow = *window.mainWindow;
    std::vector<double> scans;
    for (int r = 0; r < repeats; ++r) {
        mainWindow.fileModel().Clear();
        QApplication::processEvents();
        const auto start = Clock::now();
        mainWindow.addFolder();
        scans.push_back(Seconds(Clock::now() - start));
    }
    std::printf("files %d\n", mainWindow.fileModel().Size());
    Print("scan s", scans, "s ");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "one-folder") == 0)
        return OneFolder(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "folder") == 0)
        return GivenFolder(argc, argv);
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 7;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int files = argc > 3 ? std::atoi(argv[3]) : 100;
    if (repeats < 1 || folders < 1 || files < 1)
        Fail("usage: bench_scan [repeats] [folders] [files-per-folder]");
    UseOffscreenPlatform();
    QApplication app(argc, argv);

    QTemporaryDir treeDir, settingsDir, programDir;
    if (!treeDir.isValid() || !settingsDir.isValid() || !programDir.isValid())
        Fail("cannot make a temporary folder");
    const QString tree = treeDir.path();
    const int jpgs = MakeTree(tree, folders, files);
    // One count by find, to check both sides list the same files.
    {
        QProcess find;
        find.start(QStringLiteral("find"),
                   {tree, QStringLiteral("-iname"), QStringLiteral("*.jpg")});
        find.waitForFinished(-1);
        if (find.readAllStandardOutput().count('\n') != jpgs)
            Fail("find lists another number of files");
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QDir(programDir.path()).mkpath(QStringLiteral("x"));
    QFile::copy(QStringLiteral(FENNAWAY_SKIN_FILE), programDir.filePath(QStringLiteral("x/o.cjs")));

    ScriptedDialogs dialogs;
    PickTree picker(tree);
    Settings settings;
    MainWindow mainWindow(programDir.path(), Services{&dialogs, &picker, nullptr, &settings});
    mainWindow.setExitHandler([] {});
    mainWindow.load();
    mainWindow.show();
    QApplication::processEvents();

    const auto scan = [&] {
        mainWindow.fileModel().Clear();
        QApplication::processEvents();
        const auto start = Clock::now();
        mainWindow.addFolder();
        const double seconds = Seconds(Clock::now() - start);
        if (mainWindow.fileModel().Size() != jpgs)
            Fail("the scan listed another number of files");
        return seconds;
    };

    std::printf("%d files in %d folders, %d *.jpg; %d repeats, alternating\n", folders * files,
                folders, jpgs, repeats);
    std::vector<double> scans, finds;
    for (int i = 0; i < repeats; ++i) {
        scans.push_back(scan());
        finds.push_back(TimeFind(tree, jpgs));
    }
    const auto list = [](const std::vector<double>& v) {
        QString out;
        for (double x : v)
            out += QString::number(x, 'f', 3) + QLatin1Char(' ');
        return out;
    };
    std::printf("scan (addFolder): median %.3f s  [%s]\n", Median(scans), qPrintable(list(scans)));
    std::printf("find -iname '*.jpg':       median %.3f s  [%s]\n", Median(finds),
                qPrintable(list(finds)));
    std::printf("ratio scan/find: %.2f\n", Median(scans) / Median(finds));

    // Where the time goes: the walk alone, and the listing of the folders it found, no window.
    struct QuietHost final : ScanHost {
        void Yield() override {}
        bool Stopped() const override { return false; }
        void ReportFailure(const std::string&, int, const std::string&) override {}
    } quiet;
    std::vector<double> walks, listings;
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        const FolderList tree_ = FolderTree(tree.toStdString(), quiet, "*.jpg");
        walks.push_back(Seconds(Clock::now() - start));
        int rows = 0;
        start = Clock::now();
        ForEachScannedFile(
            tree_, "*.jpg", [](AddFolderStep, const std::function<void()>& b) { b(); }, quiet,
            [&](const std::string&) { ++rows; });
        listings.push_back(Seconds(Clock::now() - start));
        if (rows != jpgs)
            Fail("the listing found another number of files");
    }
    std::printf("of which, without a window: walk %.3f s, listing %.3f s (medians)\n",
                Median(walks), Median(listings));

    // Input during the scan.
    std::vector<double> longest;
    for (int i = 0; i < repeats; ++i) {
        InputGaps probe(mainWindow);
        probe.Start();
        scan();
        probe.StopPosting();
        // Presses that waited through the end of the scan count too.
        QApplication::processEvents();
        probe.Stop();
        longest.push_back(probe.LongestMs());
    }
    std::printf("longest gap between handled key presses: median %.1f ms  [%s]\n", Median(longest),
                qPrintable(list(longest)));
    return 0;
}
