// The folder chooser drawn under the offscreen platform, on a folder whose entries block the
// first reader: a pipe, and a regular file (as /proc/kmsg is) whose opening waits on a lease.
#include "platform/FolderChooser.h"

#include "support/QtApp.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fennaway {
namespace {

using namespace std::chrono_literals;

// Watches a blocking entry from a thread of its own; once `patience` has passed it frees
// whoever waits on it and notes that it had to, so a chooser that reads the entry fails the
// test instead of hanging it.
class BlockingEntry {
public:
    virtual ~BlockingEntry() = default;
    bool Released() {
        std::lock_guard lock(mutex_);
        return released_;
    }

protected:
    void Start(std::chrono::milliseconds patience) {
        thread_ = std::thread([this, patience] {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, patience, [&] { return done_; }))
                return;
            while (!done_ && !released_) {
                released_ = FreeWaitingReader();
                changed_.wait_for(lock, 20ms, [&] { return done_; });
            }
        });
    }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    // True when a reader was waiting and now goes on.
    virtual bool FreeWaitingReader() = 0;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool released_ = false;
    std::thread thread_;
};

class Pipe final : public BlockingEntry {
public:
    Pipe(QByteArray path, std::chrono::milliseconds patience) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        Start(patience);
    }
    ~Pipe() override { Stop(); }
    bool Made() const { return made_; }

private:
    // Without blocking, the write end opens only while someone holds or waits on the read end;
    // closing it at once hands that reader an empty pipe.
    bool FreeWaitingReader() override {
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

    const QByteArray path_;
    bool made_ = false;
};

// A write lease makes every other open of the file wait until the holder lets go; the lease
// shows a break in progress as soon as someone tries.
class LeasedFile final : public BlockingEntry {
public:
    LeasedFile(const QByteArray& path, std::chrono::milliseconds patience) {
        // The kernel tells the holder of a break by SIGIO, which would end the test program.
        previousSigio_ = std::signal(SIGIO, SIG_IGN);
        fd_ = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        leased_ = fd_ >= 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
        Start(patience);
    }
    ~LeasedFile() override {
        Stop();
        if (fd_ >= 0)
            ::close(fd_);
        std::signal(SIGIO, previousSigio_);
    }
    bool Leased() const { return leased_; }

private:
    bool FreeWaitingReader() override {
        if (::fcntl(fd_, F_GETLEASE) == F_WRLCK)
            return false;
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
        return true;
    }

    int fd_ = -1;
    bool leased_ = false;
    void (*previousSigio_)(int) = SIG_DFL;
};

TEST(FolderChooser, ListsAFolderWithoutOpeningItsFiles) {
    testing::EnsureQApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("trip")));
    // No extension: a type guessed from the name alone stays open, so a sniffing chooser reads.
    Pipe pipe(QFile::encodeName(folder.filePath(QStringLiteral("fifo"))), 5s);
    LeasedFile kmsg(QFile::encodeName(folder.filePath(QStringLiteral("kmsg"))), 5s);
    ASSERT_TRUE(pipe.Made());
    ASSERT_TRUE(kmsg.Leased());

    FolderChooser chooser(nullptr, QStringLiteral("Please select folder:"), folder.path());
    auto* model = chooser.Dialog().findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, model,
                     [&](const QString& path) { loaded = loaded || path == folder.path(); });
    chooser.Dialog().show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));
    QCoreApplication::processEvents();

    EXPECT_TRUE(model->index(folder.filePath(QStringLiteral("trip"))).isValid());
    EXPECT_FALSE(pipe.Released()) << "the chooser opened the pipe to read it";
    EXPECT_FALSE(kmsg.Released()) << "the chooser opened a file to guess its type";
    chooser.Dialog().reject();
}

} // namespace
} // namespace fennaway
