// The folder walk on real temporary trees, without a window. Cases that need a refusal from
// the kernel run as an unprivileged user: in a child process that drops root, or in this one
// when it is not root.

#include "platform/posix/FileSystemKind.h"
#include "platform/posix/SubFolders.h"
#include "walk/ScannedFiles.h"
#include "walk/SkipRules.h"
#include "walk/SubFolderScan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fennaway {
namespace {

// Records what the walk reports; can stop the walk after a number of yields.
class RecordingHost final : public ScanHost {
public:
    int yields = 0;
    int stopAfterYields = -1;
    QStringList failures;
    std::vector<LeftOutItem> leftOut;

    void Yield() override { ++yields; }
    bool Stopped() const override { return stopAfterYields >= 0 && yields >= stopAfterYields; }
    void ReportFailure(const std::string& location, int step,
                       const std::string& description) override {
        failures << QStringLiteral("%1at line %2: %3")
                        .arg(QString::fromStdString(location))
                        .arg(step)
                        .arg(QString::fromStdString(description));
    }
    void LeftOut(const LeftOutItem& item) override { leftOut.push_back(item); }
};

// The rows a scan of `folder` gives for `pattern`, as the window appends them.
QStringList Scan(const QString& folder, const QString& pattern, RecordingHost& host) {
    QStringList rows;
    const FolderList folders = FolderTree(folder.toStdString(), host, pattern.toStdString());
    ForEachScannedFile(
        folders, pattern.toStdString(),
        [](AddFolderStep, const std::function<void()>& body) { body(); }, host,
        [&](const std::string& path) { rows << QString::fromStdString(path); });
    return rows;
}

QStringList Scan(const QString& folder, const QString& pattern) {
    RecordingHost host;
    QStringList rows = Scan(folder, pattern, host);
    EXPECT_EQ(host.failures, QStringList());
    return rows;
}

class Tree {
public:
    Tree() {
        EXPECT_TRUE(dir_.isValid());
        // Readable by the unprivileged user the refusal tests run as.
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
    }
    QString Root() const { return dir_.path(); }
    QString Path(const QString& relative) const { return dir_.path() + "/" + relative; }

    // Files and folders (names ending with "/"), made with their parents.
    void Make(const QStringList& entries) const {
        for (const QString& entry : entries) {
            const QString path = Path(entry);
            if (entry.endsWith('/')) {
                ASSERT_TRUE(QDir().mkpath(path)) << qPrintable(path);
            } else {
                QDir().mkpath(path.left(path.lastIndexOf('/')));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
            }
        }
    }
    void Link(const QString& target, const QString& relative) const {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(Path(relative)).constData()),
                  0);
    }
    // Rows relative to the root, as the walk lists them.
    QStringList Relative(const QStringList& rows) const {
        QStringList out;
        for (const QString& row : rows)
            out << (row.startsWith(Root() + "/") ? row.mid(Root().size() + 1) : "?" + row);
        return out;
    }

private:
    QTemporaryDir dir_;
};

// Runs `prepare` and then `body` in a child process and returns the lines `body` produced.
// The walk needs no event loop, so the child can run it after fork.
QStringList InChild(const std::function<bool()>& prepare,
                    const std::function<QStringList()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (!prepare())
            ::_exit(3);
        const QByteArray out = body().join('\n').toUtf8();
        const auto size = static_cast<std::size_t>(out.size());
        ::_exit(::write(pipeEnds[1], out.constData(), size) == out.size() ? 0 : 4);
    }
    ::close(pipeEnds[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return out.isEmpty() ? QStringList() : QString::fromUtf8(out).split('\n');
}

// Runs `body` as an unprivileged user, so the kernel refuses what it refuses a user: in a child
// that drops root when this process is root, in this process otherwise.
QStringList AsUnprivilegedUser(const std::function<QStringList()>& body) {
    if (::geteuid() != 0)
        return body();
    return InChild([] { return ::setgid(65534) == 0 && ::setuid(65534) == 0; }, body);
}

TEST(FolderWalk, FolderFilesFirstThenEachLevelInTurnWithExtensionsMatchedInAnyCase) {
    Tree tree;
    tree.Make({"top.jpg", "top.JPG.txt", "b/b.Jpg", "b/d/deep.jpg", "b/d/e/deeper.jpg", "c/c.JPG",
               "c/f/f.jpg", "a/", "empty/", "B/B.jpg"});
    // Folders whose names differ only in letter case: the capital first, on every run.
    EXPECT_EQ(tree.Relative(Scan(tree.Root(), "*.jpg")),
              QStringList({"top.jpg", "B/B.jpg", "b/b.Jpg", "c/c.JPG", "b/d/deep.jpg", "c/f/f.jpg",
                           "b/d/e/deeper.jpg"}));
    // Every file with "*.*"; scanning twice lists everything twice.
    EXPECT_EQ(Scan(tree.Root(), "*.*").size(), 8);
    EXPECT_EQ(Scan(tree.Root() + "/", "*.JPG"), Scan(tree.Root(), "*.jpg"))
        << "a folder given with its separator lists the same paths";
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = QByteArray(old);
        ::setenv(name, value.constData(), 1);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->constData(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// Every rule of SkipRules.h and the listing, by the names it keeps and leaves out. Links lead
// out of the scanned folder, so no entry is reached twice; a folder is kept when its file is.
TEST(FolderWalk, EachNameKeptOrSkipped) {
    enum Kind { File, Pipe, Folder, FileLink, FolderLink };
    struct Case {
        QByteArray name;
        Kind kind;
        bool kept;
    } const cases[] = {
        {"plain.jpg", File, true},
        {"IMG~1.jpg", File, true},
        {"~lock.jpg", File, false}, // an editor's lock
        {".writable-hidden.jpg", File, false},
        {".hidden-link.jpg", FileLink, true}, // a link is no hidden file of its own
        {"pipe.jpg", Pipe, true},             // opens for attribute access
        {"h\xfe.jpg", File, false},           // not UTF-8
        {".hidden", Folder, true},
        {"~tilde", Folder, true},
        {".Trash", Folder, false},
        {".Trash-1000", Folder, false},
        {".Trash-x", Folder, true},
        {".Trash-7", FolderLink, false}, // a writable link named like a trash
        {"linked", FolderLink, true},
        {"data", Folder, true},
        {"data/Trash", Folder, false}, // the user's own trash, by its place
        {"Кириллица", Folder, true},
        {"漢字", Folder, true},
        {"\xCE\xA9mega", Folder, true},
        {"nbsp\xC2\xA0", Folder, true},
        {"tab\tname", Folder, false},
        {"a\x1f", Folder, false},
        {"del\x7f", Folder, false},
        {"c1\xC2\x85", Folder, false},
        {"c1\xC2\x9F", Folder, false},
        {"why?", Folder, false},
        {"fffd\xEF\xBF\xBD", Folder, false},
        {"bad\xff", Folder, false},
        {"overlong\xC0\xAF", Folder, false},
    };
    Tree tree;
    const QByteArray root = QFile::encodeName(tree.Root()) + "/scan/",
                     targets = QFile::encodeName(tree.Root()) + "/targets/";
    ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(targets.constData(), 0755), 0);
    const ScopedEnvironment dataHome("XDG_DATA_HOME", root + "data");
    const auto makeFile = [](const QByteArray& path) {
        ::close(::open(path.constData(), O_CREAT | O_WRONLY, 0644));
    };
    QByteArrayList expected, made;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QByteArray path = root + c.name, target = targets + QByteArray::number(i);
        const bool file = c.kind == File || c.kind == Pipe || c.kind == FileLink;
        const QByteArray listed = file ? path : path + "/x.jpg";
        switch (c.kind) {
        case File:
            makeFile(path);
            break;
        case Pipe:
            ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
            break;
        case Folder:
            ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << c.name.constData();
            break;
        case FileLink:
            makeFile(target);
            ASSERT_EQ(::symlink(target.constData(), path.constData()), 0);
            break;
        case FolderLink:
            ASSERT_EQ(::mkdir(target.constData(), 0755), 0);
            ASSERT_EQ(::symlink(target.constData(), path.constData()), 0);
            break;
        }
        if (!file)
            makeFile(listed);
        made.prepend(path); // removed after what is in it
        made.prepend(listed);
        if (c.kept)
            expected << listed;
    }
    QByteArrayList rows;
    for (const QString& row : Scan(QString::fromUtf8(root.chopped(1)), "*.*"))
        rows << row.toUtf8();
    for (const Case& c : cases) {
        const bool file = c.kind == File || c.kind == Pipe || c.kind == FileLink;
        const QByteArray listed = root + c.name + (file ? "" : "/x.jpg");
        EXPECT_EQ(rows.contains(listed), c.kept) << c.name.constData();
    }
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected) << "nothing else is listed";
    // Qt cannot remove names it cannot decode.
    for (const QByteArray& path : made) {
        if (::unlink(path.constData()) != 0)
            ::rmdir(path.constData());
    }
}

// Names that may be folders by their entry's type are examined one by one: only those that
// lead to folders are sub-folders, and only those are named as left out for their names.
TEST(FolderWalk, OnlyNamesThatLeadToFoldersAreLeftOutAsUnsafe) {
    Tree tree;
    tree.Make({"why?/in.jpg", "target/t.jpg", "file.jpg", "kept/k.jpg"});
    tree.Link(tree.Path("target"), "link?");
    tree.Link(tree.Path("file.jpg"), "file?");
    tree.Link(tree.Path("gone"), "gone?");
    tree.Link(tree.Path("gone"), "gone");
    RecordingHost host;
    EXPECT_EQ(tree.Relative(Scan(tree.Root(), "*.jpg", host)),
              QStringList({"file.jpg", "kept/k.jpg", "target/t.jpg"}));
    EXPECT_EQ(host.failures, QStringList());
    QStringList unsafe;
    for (const LeftOutItem& item : host.leftOut) {
        EXPECT_EQ(item.reason, LeftOutReason::UnsafeFolderName) << item.path;
        unsafe << tree.Relative({QString::fromStdString(item.path)});
    }
    EXPECT_EQ(unsafe, QStringList({"link?/", "why?/"}));
}

TEST(FolderWalk, ATrashFolderChosenItselfKeepsItsOwnFilesButIsNotSearched) {
    Tree tree;
    tree.Make({".Trash-1000/trashed.jpg", ".Trash/sub/trashed.jpg"});
    EXPECT_EQ(tree.Relative(Scan(tree.Path(".Trash-1000"), "*.jpg")),
              QStringList({".Trash-1000/trashed.jpg"}));
    EXPECT_EQ(Scan(tree.Path(".Trash"), "*.jpg"), QStringList());
}

// As an unprivileged user: what may not be written is listed, a hidden file and a trash alike.
TEST(FolderWalk, ReadOnlyHiddenFilesAndTrashFoldersAreListedWritableOnesAreNot) {
    Tree tree;
    tree.Make({".read-only.jpg", ".writable.jpg", ".Trash/kept.jpg", ".Trash-1000/not.jpg"});
    ::chmod(QFile::encodeName(tree.Path(".read-only.jpg")).constData(), 0444);
    ::chmod(QFile::encodeName(tree.Path(".writable.jpg")).constData(), 0666);
    ::chmod(QFile::encodeName(tree.Path(".Trash")).constData(), 0555);
    ::chmod(QFile::encodeName(tree.Path(".Trash-1000")).constData(), 0777);
    const QStringList rows = AsUnprivilegedUser([&] { return Scan(tree.Root(), "*.*"); });
    ::chmod(QFile::encodeName(tree.Path(".Trash")).constData(), 0755);
    EXPECT_EQ(tree.Relative(rows), QStringList({".read-only.jpg", ".Trash/kept.jpg"}));
}

TEST(FolderWalk, RefusedListingsDropTheFolderAndItsFilesSilently) {
    Tree tree;
    tree.Make({"a.jpg", "locked1/x.jpg", "locked1/sub/y.jpg", "open/z.jpg", "locked2/w.jpg"});
    for (const char* name : {"locked1", "locked2"})
        ::chmod(QFile::encodeName(tree.Path(name)).constData(), 0);
    const QStringList rows = AsUnprivilegedUser([&] {
        RecordingHost host;
        QStringList out = Scan(tree.Root(), "*.jpg", host);
        return out + host.failures; // no box for a refusal
    });
    for (const char* name : {"locked1", "locked2"})
        ::chmod(QFile::encodeName(tree.Path(name)).constData(), 0755);
    EXPECT_EQ(tree.Relative(rows), QStringList({"a.jpg", "open/z.jpg"}));
}

TEST(FolderWalk, ListingFailuresThroughThePlatform) {
    Tree tree;
    // "ok" comes right after "bad": its own sub-folder is searched all the same.
    tree.Make({"a.jpg", "bad/b.jpg", "bad/sub/c.jpg", "ok/d.jpg", "ok/sub/e.jpg"});
    struct Case {
        ListingFailure failure;
        QStringList rows;
        int error; // named to the host with the folder, whichever the failure
    } const cases[] = {
        {ListingFailure::PermissionDenied, {"a.jpg", "ok/d.jpg", "ok/sub/e.jpg"}, EACCES},
        {ListingFailure::PathNotFound, {"a.jpg", "ok/d.jpg", "ok/sub/e.jpg"}, ENOENT},
        // Any other failure keeps the folder and what was found in it before the failure.
        {ListingFailure::Other, {"a.jpg", "bad/b.jpg", "ok/d.jpg", "ok/sub/e.jpg"}, EIO},
    };
    for (const Case& c : cases) {
        SetSubFolderListingHook([&](const std::string& folder) {
            return folder.ends_with("/bad/") ? c.failure : ListingFailure::None;
        });
        RecordingHost host;
        EXPECT_EQ(tree.Relative(Scan(tree.Root(), "*.jpg", host)), c.rows)
            << static_cast<int>(c.failure);
        EXPECT_EQ(host.failures, QStringList()) << "no box for a refusal";
        ASSERT_EQ(host.leftOut.size(), 1u);
        EXPECT_EQ(host.leftOut[0].reason, LeftOutReason::FolderNotReadable);
        EXPECT_EQ(host.leftOut[0].path, tree.Path("bad/").toStdString());
        EXPECT_EQ(host.leftOut[0].error, c.error);
    }
    // The chosen folder itself refused: nothing at all.
    SetSubFolderListingHook([](const std::string&) { return ListingFailure::PermissionDenied; });
    EXPECT_EQ(Scan(tree.Root(), "*.jpg"), QStringList());

    // A failure that is not a refusal is reported with the walk's own location and step, and
    // the walk goes on with the next folder.
    SetSubFolderListingHook([](const std::string& folder) -> ListingFailure {
        if (folder.ends_with("/bad/"))
            throw std::runtime_error("Device I/O error");
        return ListingFailure::None;
    });
    RecordingHost host;
    EXPECT_EQ(tree.Relative(Scan(tree.Root(), "*.jpg", host)),
              QStringList({"a.jpg", "bad/b.jpg", "ok/d.jpg", "ok/sub/e.jpg"}));
    EXPECT_EQ(host.failures,
              QStringList({"in Lathwick2021/08/31.AddFolder.GetSubDirectories2016 at line 118: "
                           "Device I/O error"}));
    SetSubFolderListingHook({});
}

TEST(FolderWalk, FoldersAt260CharactersAreListedButNotSearched) {
    Tree tree;
    // Nested folders of 50 characters: find the first whose path, with its separator, reaches
    // 260 characters.
    QString relative;
    QStringList made;
    while (tree.Path(relative).size() < 400) {
        relative += QString(49, QChar(static_cast<char16_t>(u'a' + made.size()))) + "/";
        made << relative + "f.jpg";
    }
    tree.Make(made);
    QStringList expected;
    bool parentTooLong = false;
    for (const QString& file : made) {
        if (parentTooLong)
            break;
        expected << file;
        const QString folder = tree.Path(file.left(file.size() - 5)); // ends with "/"
        parentTooLong = static_cast<std::size_t>(folder.size()) >= kPathLimit;
    }
    ASSERT_LT(expected.size(), made.size());
    EXPECT_EQ(tree.Relative(Scan(tree.Root(), "*.jpg")), expected);

    // On the boundary: a folder whose path, with its separator, has 259 characters is
    // searched; one of exactly 260 is listed but not searched.
    Tree edge;
    const int name259 = 259 - static_cast<int>(edge.Root().size()) - 2;
    ASSERT_GT(name259, 0);
    const QString at259 = QString(name259, 'p'), at260 = QString(name259 + 1, 'q');
    ASSERT_EQ(edge.Path(at259 + "/").size(), 259);
    ASSERT_EQ(edge.Path(at260 + "/").size(), 260);
    // A character beyond U+FFFF counts two, as the platform counts: this path has 259
    // characters but 260 units.
    const QString wide = QString(name259 - 1, 'w') + QString::fromUcs4(U"\U0001F600", 1);
    ASSERT_EQ(edge.Path(wide + "/").size(), 260);
    ASSERT_LE(wide.toUtf8().size(), 255);
    edge.Make({at259 + "/f.jpg", at259 + "/s/g.jpg", at260 + "/f.jpg", at260 + "/s/g.jpg",
               wide + "/f.jpg", wide + "/s/g.jpg"});
    EXPECT_EQ(
        edge.Relative(Scan(edge.Root(), "*.jpg")),
        QStringList({at259 + "/f.jpg", at260 + "/f.jpg", wide + "/f.jpg", at259 + "/s/g.jpg"}));
}

TEST(FolderWalk, EachRealFolderIsSearchedOnceWhateverLinksLeadToIt) {
    Tree tree;
    tree.Make({"top.jpg", "a/a.jpg", "a/b/b.jpg", "shared/s.jpg"});
    // Links back up and to their own folder: without a cut the paths multiply level by level.
    tree.Link(tree.Root(), "a/b/up-to-top");
    tree.Link(tree.Path("a"), "a/b/up-to-a");
    tree.Link("../..", "a/b/relative-up");
    tree.Link(".", "a/self");
    // Two links to one folder, and the folder itself: listed once, under the path the scan
    // reaches first.
    tree.Link(tree.Path("shared"), "first");
    tree.Link(tree.Path("shared"), "a/second");
    RecordingHost host;
    EXPECT_EQ(tree.Relative(Scan(tree.Root(), "*.jpg", host)),
              QStringList({"top.jpg", "a/a.jpg", "first/s.jpg", "a/b/b.jpg"}));
    EXPECT_EQ(host.failures, QStringList());
}

// A walk that would run on for a very long time is stopped by its host after this many yields;
// a scan of these small trees needs a few hundred.
constexpr int kYieldBudget = 20000;

TEST(FolderWalk, LinksWithoutACycleThatMultiplyPathsListEachFolderOnce) {
    // Folder i links to folders i+1 and i+2: no link leads back up, yet the paths from the
    // first folder to the last are as many as a Fibonacci number of the chain's length.
    Tree tree;
    constexpr int kFolders = 32;
    QStringList made{"scan/"};
    for (int i = 0; i < kFolders; ++i)
        made << QStringLiteral("chain/%1/f%1.jpg").arg(i, 2, 10, QChar('0'));
    tree.Make(made);
    for (int i = 0; i < kFolders; ++i) {
        for (int step : {1, 2}) {
            if (i + step < kFolders)
                tree.Link(tree.Path(QStringLiteral("chain/%1").arg(i + step, 2, 10, QChar('0'))),
                          QStringLiteral("chain/%1/%2").arg(i, 2, 10, QChar('0')).arg(step));
        }
    }
    tree.Link(tree.Path("chain/00"), "scan/start");
    RecordingHost host;
    host.stopAfterYields = kYieldBudget;
    QStringList names;
    for (const QString& row : Scan(tree.Path("scan"), "*.jpg", host))
        names << row.section('/', -1);
    names.sort();
    QStringList expected;
    for (int i = 0; i < kFolders; ++i)
        expected << QStringLiteral("f%1.jpg").arg(i, 2, 10, QChar('0'));
    EXPECT_EQ(names, expected);
    EXPECT_LT(host.yields, kYieldBudget);
}

TEST(FolderWalk, ALinkToAFolderAboveTheScannedOneIsCutBeforeItIsFollowed) {
    // A Wine prefix in a home folder holds a link to the root folder.
    Tree tree;
    tree.Make({"home/photo.jpg", "home/.wine/dosdevices/c:/drive_c.jpg", "outside.jpg"});
    tree.Link("/", "home/.wine/dosdevices/z:");
    tree.Link(tree.Root(), "home/up");
    tree.Link("..", "home/parent");
    RecordingHost host;
    host.stopAfterYields = kYieldBudget;
    EXPECT_EQ(tree.Relative(Scan(tree.Path("home"), "*.jpg", host)),
              QStringList({"home/photo.jpg", "home/.wine/dosdevices/c:/drive_c.jpg"}));
    EXPECT_LT(host.yields, kYieldBudget);
    // Reached through a link itself, the scanned folder's real place counts.
    tree.Link(tree.Path("home"), "home-link");
    EXPECT_EQ(Scan(tree.Path("home-link"), "*.jpg", host).size(), 2);
}

TEST(FolderWalk, TheKernelsOwnFileSystemsAreNotEntered) {
    Tree tree;
    tree.Make({"a.jpg"});
    tree.Link("/proc/sys/kernel/random", "random");
    tree.Link("/proc/self", "self");
    tree.Link("/sys/kernel", "kernel");
    tree.Link("/dev/pts", "pts");
    EXPECT_EQ(tree.Relative(Scan(tree.Root(), "*.*")), QStringList({"a.jpg"}));
    EXPECT_EQ(Scan("/proc/sys/kernel/random", "*.*"), QStringList());
    EXPECT_EQ(Scan("/sys/kernel", "*.*"), QStringList());

    // devtmpfs shares tmpfs's type: the mount table tells it apart.
    QFile mounts("/proc/self/mountinfo");
    bool devtmpfs = false;
    if (mounts.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : mounts.readAll().split('\n'))
            devtmpfs =
                devtmpfs || (line.split(' ').value(4) == "/dev" && line.contains(" - devtmpfs "));
    }
    if (devtmpfs) {
        tree.Link("/dev", "dev");
        EXPECT_EQ(tree.Relative(Scan(tree.Root(), "*.*")), QStringList({"a.jpg"}));
    }

    struct Case {
        unsigned long type;
        bool kernel;
    } const cases[] = {
        {0x9fa0, true},      // proc
        {0x62656572, true},  // sysfs
        {0x63677270, true},  // cgroup2
        {0x0187, true},      // autofs: entering it mounts
        {0x6e736673, true},  // nsfs
        {0xef53, false},     // ext4
        {0x01021994, false}, // tmpfs
        {0x65735546, false}, // fuse
        {0x6969, false},     // nfs
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKernelFileSystemType(c.type), c.kernel) << std::hex << c.type;
}

TEST(FolderWalk, ABindMountOfAFolderInTheTreeIsNotSearchedAgain) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to bind-mount a folder (in a mount namespace of its own)";
    Tree tree;
    tree.Make({"a/x.jpg", "a/sub/y.jpg", "b/mounted-over.jpg"});
    const QByteArray from = QFile::encodeName(tree.Path("a")),
                     onto = QFile::encodeName(tree.Path("b"));
    const QStringList rows =
        InChild([] { return true; },
                [&]() -> QStringList {
                    if (::unshare(CLONE_NEWNS) != 0 ||
                        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                        ::mount(from.constData(), onto.constData(), nullptr, MS_BIND, nullptr) != 0)
                        return {"SKIP " + QString::fromLocal8Bit(std::strerror(errno))};
                    return tree.Relative(Scan(tree.Root(), "*.jpg"));
                });
    if (!rows.isEmpty() && rows[0].startsWith("SKIP "))
        GTEST_SKIP() << "cannot bind-mount here: " << qPrintable(rows[0].mid(5));
    EXPECT_EQ(rows, QStringList({"a/x.jpg", "a/sub/y.jpg"}));
}

TEST(FolderWalk, StopsAtTheNextYieldOnceTheHostSaysSo) {
    Tree tree;
    tree.Make({"a.jpg", "b/b.jpg", "b/c/c.jpg"});
    RecordingHost host;
    host.stopAfterYields = 1;
    EXPECT_EQ(Scan(tree.Root(), "*.jpg", host), QStringList());
    EXPECT_EQ(host.yields, 1);
}

TEST(FolderWalk, RootFolderGivesPathsWithOneLeadingSeparator) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a temporary tree the root folder (chroot)";
    Tree tree;
    tree.Make({"r.jpg", "sub/s.jpg"});
    const QByteArray root = QFile::encodeName(tree.Root());
    const QStringList rows =
        InChild([&] { return ::chroot(root.constData()) == 0 && ::chdir("/") == 0; },
                [] { return Scan("/", "*.jpg"); });
    EXPECT_EQ(rows, QStringList({"/r.jpg", "/sub/s.jpg"}));
    EXPECT_TRUE(IsRootFolder("/") && IsRootFolder("//") && !IsRootFolder("/a/"));
}

} // namespace
} // namespace fennaway
