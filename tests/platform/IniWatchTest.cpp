#include "platform/posix/IniWatch.h"

#include "support/ScratchFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fennaway {
namespace {

using exif::IniChanges;

class IniWatchTest : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    void Write(const char* name, const char* text) {
        testing::WriteFile(QString::fromStdString(Path(name)), text);
    }
    // The count after the owner has read the waiting events.
    static std::uint64_t Seen(IniWatch& watch) {
        watch.ReadEvents();
        return watch.Generation();
    }

protected:
    QTemporaryDir dir_;
};

TEST_F(IniWatchTest, ChangesToTheFileMoveTheCountOthersDoNot) {
    struct C {
        const char* name;
        std::function<void(IniWatchTest&)> act;
        bool moves;
    };
    const std::vector<C> cases{
        {"Edit", [](IniWatchTest& t) { t.Write("exif.ini", "[Make]\nA=B\n"); }, true},
        {"SavedByRename",
         [](IniWatchTest& t) {
             t.Write("exif.ini.new", "[Make]\nA=C\n");
             ::rename(t.Path("exif.ini.new").c_str(), t.Path("exif.ini").c_str());
         },
         true},
        {"Permissions", [](IniWatchTest& t) { ::chmod(t.Path("exif.ini").c_str(), 0); }, true},
        {"Removed", [](IniWatchTest& t) { ::unlink(t.Path("exif.ini").c_str()); }, true},
        {"AnotherFile", [](IniWatchTest& t) { t.Write("exif.ini.bak", "x"); }, false},
        {"Read",
         [](IniWatchTest& t) {
             exif::FileStamp stamp;
             EXPECT_TRUE(exif::ReadRegularFile(t.Path("exif.ini"), stamp).has_value());
         },
         false},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        Write("exif.ini", "[Make]\nA=A\n");
        ::unlink(Path("exif.ini.bak").c_str());
        IniWatch watch(Path("exif.ini"), IniWatch::Drain::ByOwner);
        const std::uint64_t before = Seen(watch);
        ASSERT_NE(before, IniChanges::kUnwatched);
        c.act(*this);
        EXPECT_EQ(watch.Generation(), before); // not seen before its events are read
        EXPECT_EQ(Seen(watch) != before, c.moves);
        EXPECT_NE(watch.Generation(), IniChanges::kUnwatched);
    }
}

TEST_F(IniWatchTest, AnEditThroughAnotherHardLinkIsSeen) {
    QTemporaryDir elsewhere;
    Write("exif.ini", "[Make]\nA=A\n");
    const std::string other = elsewhere.filePath("other.ini").toStdString();
    ASSERT_EQ(::link(Path("exif.ini").c_str(), other.c_str()), 0);
    IniWatch watch(Path("exif.ini"), IniWatch::Drain::ByOwner);
    const std::uint64_t before = Seen(watch);
    testing::WriteFile(QString::fromStdString(other), "[Make]\nA=Z\n");
    EXPECT_NE(Seen(watch), before);
}

TEST_F(IniWatchTest, WhereAWatchCannotBeTrustedEveryFileLooks) {
    Write("target.ini", "[Make]\nA=A\n");
    ASSERT_EQ(::symlink(Path("target.ini").c_str(), Path("exif.ini").c_str()), 0);
    IniWatch linked(Path("exif.ini"), IniWatch::Drain::ByOwner);
    EXPECT_EQ(Seen(linked), IniChanges::kUnwatched);

    // A plain file that becomes a link.
    ::unlink(Path("exif.ini").c_str());
    Write("exif.ini", "[Make]\nA=A\n");
    IniWatch watch(Path("exif.ini"), IniWatch::Drain::ByOwner);
    ASSERT_NE(Seen(watch), IniChanges::kUnwatched);
    ::unlink(Path("exif.ini").c_str());
    ASSERT_EQ(::symlink(Path("target.ini").c_str(), Path("exif.ini").c_str()), 0);
    EXPECT_EQ(Seen(watch), IniChanges::kUnwatched);

    // The watched folder goes away.
    QTemporaryDir gone;
    const std::string folder = gone.path().toStdString();
    IniWatch orphan(folder + "/exif.ini", IniWatch::Drain::ByOwner);
    ASSERT_NE(Seen(orphan), IniChanges::kUnwatched);
    ASSERT_TRUE(gone.remove());
    EXPECT_EQ(Seen(orphan), IniChanges::kUnwatched);

    IniWatch missingFolder(Path("no/such/exif.ini"), IniWatch::Drain::ByOwner);
    EXPECT_EQ(Seen(missingFolder), IniChanges::kUnwatched);
}

TEST_F(IniWatchTest, LostEventsCountAsAChange) {
    Write("exif.ini", "[Make]\nA=A\n");
    IniWatch watch(Path("exif.ini"), IniWatch::Drain::ByOwner);
    const std::uint64_t before = Seen(watch);
    struct inotify_event overflow {};
    overflow.wd = -1;
    overflow.mask = IN_Q_OVERFLOW;
    std::uint8_t bytes[sizeof overflow];
    std::memcpy(bytes, &overflow, sizeof overflow);
    watch.ApplyEvents(bytes);
    EXPECT_NE(watch.Generation(), before);
}

TEST_F(IniWatchTest, TheCommandsWatchLooksItselfOnceAMillisecondHasPassed) {
    Write("exif.ini", "[Make]\nA=A\n");
    IniWatch watch(Path("exif.ini"), IniWatch::Drain::OnClock);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::uint64_t before = watch.Generation();
    Write("exif.ini", "[Make]\nA=B\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_NE(watch.Generation(), before);
}

} // namespace
} // namespace fennaway
