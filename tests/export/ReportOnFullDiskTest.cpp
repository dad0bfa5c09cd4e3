// The report on a disk that fills up, and in a folder the user may not write: real system
// calls, no stand-in file. A child process runs the writer where the test needs limits or
// another user.

#include "export/ReportFixture.h"
#include "export/TextReport.h"
#include "support/ScratchFiles.h"
#include "support/YieldingTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fennaway::testing {
namespace {

using namespace reports;

constexpr qint64 kKiB = 1024;

// About 100 bytes a line: `kib` KiB of report.
std::unique_ptr<ListModel> ReportOf(qint64 kib) {
    return ResultsList(std::vector<Row>(static_cast<std::size_t>(kib * kKiB / 100),
                                        Row{"UserComment:", QString(83, QLatin1Char('c'))}));
}

QByteArray OldFile() {
    QByteArray bytes;
    for (int i = 0; bytes.size() < 56 * kKiB; ++i)
        bytes += "line " + QByteArray::number(i) + " of the user's own report\r\n";
    return bytes;
}

// Runs `work` in a child process after `prepare` and hands back the child's error reports.
// The child does nothing but write the report and send its reports through a pipe.
std::vector<ReportedFailure> InChild(const std::function<bool()>& prepare,
                                     const std::function<void(ErrorReporter&)>& work) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        if (!prepare()) {
            out = "0\tpreparing the child failed: " + std::string(std::strerror(errno)) + "\n";
        } else {
            RecordingReporter reporter;
            work(reporter);
            for (const ReportedFailure& r : reporter.reports)
                out += std::to_string(r.step) + "\t" + r.description.toStdString() + "\n";
        }
        const char* p = out.data();
        for (std::size_t left = out.size(); left > 0;) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    std::vector<ReportedFailure> reports;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf('\t');
        reports.push_back(
            {QString(), line.left(tab).toInt(), QString::fromUtf8(line.mid(tab + 1))});
    }
    return reports;
}

class ReportOnFullDiskTest : public YieldingTest {
protected:
    void SetUp() override {
        YieldingTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    void PutOldFile(const QString& path) {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(OldFile()), OldFile().size());
    }

    QTemporaryDir dir;
};

// Sizes around Qt's 16 KiB write buffer: a report that never leaves the buffer before the
// commit, one whose limit falls in its last buffered part, one that fails on a row's write.
struct Limit {
    const char* name;
    qint64 reportKiB;
    qint64 roomKiB; // what the file may grow to, or the room left on the disk
    int step;
};
const Limit kLimits[] = {
    {"a report under 16 KiB", 8, 4, 232},
    {"the limit in the last 16 KiB", 40, 36, 232},
    {"the limit before the last 16 KiB", 40, 20, 222},
};

TEST_F(ReportOnFullDiskTest, AFileSizeLimitKeepsTheOldFileAndNamesTheReason) {
    const QString target = dir.filePath("report.txt");
    for (const Limit& limit : kLimits) {
        SCOPED_TRACE(limit.name);
        PutOldFile(target);
        const auto list = ReportOf(limit.reportKiB);
        const auto reports = InChild(
            [&] {
                // Writes past the limit fail with EFBIG instead of killing the child.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlim_t room = static_cast<rlim_t>(limit.roomKiB * kKiB);
                const rlimit rl{room, room};
                return ::setrlimit(RLIMIT_FSIZE, &rl) == 0;
            },
            [&](ErrorReporter& reporter) { WriteTextReport(*list, target, nullptr, reporter); });
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].step, limit.step);
        EXPECT_EQ(reports[0].description, QString::fromUtf8(std::strerror(EFBIG)));
        EXPECT_EQ(ReadAll(target), OldFile());
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{"report.txt"});
    }
}

TEST_F(ReportOnFullDiskTest, AFullTmpfsKeepsTheOldFileAndNamesTheReason) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs takes root";
    const QString mountPoint = dir.filePath("disk");
    ASSERT_TRUE(QDir(dir.path()).mkdir("disk"));
    const QByteArray where = QFile::encodeName(mountPoint);
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=128k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const QString target = mountPoint + "/report.txt";
    const QString filler = mountPoint + "/filler";
    for (const Limit& limit : kLimits) {
        SCOPED_TRACE(limit.name);
        QFile::remove(filler);
        PutOldFile(target);
        {
            // Fill the disk, then free the room the case leaves.
            QFile fill(filler);
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (fill.write(block) == block.size()) {
            }
            ASSERT_TRUE(fill.resize(std::max<qint64>(0, fill.size() - limit.roomKiB * kKiB)));
        }
        RecordingReporter reporter;
        WriteTextReport(*ReportOf(limit.reportKiB), target, nullptr, reporter);
        ASSERT_EQ(reporter.reports.size(), 1u);
        EXPECT_EQ(reporter.reports[0].step, limit.step);
        EXPECT_EQ(reporter.reports[0].description, QString::fromUtf8(std::strerror(ENOSPC)));
        EXPECT_EQ(ReadAll(target), OldFile());
        EXPECT_EQ(FolderEntries(mountPoint), (QStringList{"filler", "report.txt"}));
    }
    ::umount2(where.constData(), MNT_DETACH);
}

// The user may write the file but not its folder: no temporary file can stand beside it, so
// the report is written into the file itself. As root, permissions do not hold back root: a
// child takes another user's identity for the write.
TEST_F(ReportOnFullDiskTest, AWritableFileInAFolderThatIsNotIsReplacedInPlace) {
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    const QString folder = dir.filePath("closed");
    const QString target = folder + "/report.txt";
    ASSERT_TRUE(QDir(dir.path()).mkdir("closed"));
    PutOldFile(target);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    const auto list = ResultsList({{"Make:", "Acme"}});
    const auto write = [&](ErrorReporter& reporter) {
        WriteTextReport(*list, target, nullptr, reporter);
    };
    std::vector<ReportedFailure> reports;
    if (root) {
        reports = InChild([] { return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }, write);
    } else {
        RecordingReporter reporter;
        write(reporter);
        reports = reporter.reports;
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    for (const ReportedFailure& r : reports)
        ADD_FAILURE() << "step " << r.step << ": " << r.description.toStdString();
    EXPECT_EQ(ReadAll(target), "Tag  \tValue\t\r\nMake:\tAcme \t\r\n");
    EXPECT_EQ(FolderEntries(folder), QStringList{"report.txt"});
}

// Makes `folder` read-only for this process alone: a mount namespace of its own (and, without
// root, a user namespace in which it is root) with the folder bound onto itself read-only.
bool MountReadOnlyHere(const QString& folder) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    const QByteArray where = QFile::encodeName(folder);
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                   nullptr) == 0;
}

// A file whose mode allows writing, on a file system mounted read-only: the system's reason,
// as for a new file there, and the old file stays.
TEST_F(ReportOnFullDiskTest, AReadOnlyFileSystemIsNamedAsTheReason) {
    const QString folder = dir.filePath("mounted");
    ASSERT_TRUE(QDir(dir.path()).mkdir("mounted"));
    const QString existing = folder + "/report.txt";
    PutOldFile(existing);
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0666), 0);
    const auto list = ResultsList({{"Make:", "Acme"}});
    for (const QString& target : {existing, folder + "/new.txt"}) {
        SCOPED_TRACE(target.toStdString());
        const auto reports = InChild(
            [&] { return MountReadOnlyHere(folder); },
            [&](ErrorReporter& reporter) { WriteTextReport(*list, target, nullptr, reporter); });
        ASSERT_EQ(reports.size(), 1u);
        if (reports[0].step == 0)
            GTEST_SKIP() << "no read-only mount here: " << reports[0].description.toStdString();
        EXPECT_EQ(reports[0].step, 156);
        EXPECT_EQ(reports[0].description.toStdString(), std::strerror(EROFS));
    }
    EXPECT_EQ(ReadAll(existing), OldFile());
    EXPECT_EQ(FolderEntries(folder), QStringList{"report.txt"});
}

} // namespace
} // namespace fennaway::testing
