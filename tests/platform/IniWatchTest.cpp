/*
 * Checks that IniWatch counts changes to one settings file, exif.ini, and not changes to others
 * beside it. The watch's Generation number moves when the file is edited, replaced by rename, has
 * its mode changed or is removed; reading the file or writing a sibling leaves the number alone.
 * With Drain::ByOwner the number moves only after ReadEvents has taken the waiting events, while
 * with Drain::OnClock Generation reads them itself once a millisecond has passed. A symbolic link
 * is watched through the folder and file it names, and a replacement of that file or of the link
 * moves the watch along. IniChanges::kUnwatched marks a watch that can no longer see every change.
 */
#include "platform/posix/IniWatch.h"

#include "support/ScratchFiles.h"

#include <QDir>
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
        // Without this call Generation keeps the count from before, as each case checks right
        // after its action.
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
    // Each case starts from the same file contents, with no .bak beside it and a fresh watch, so
    // no event from an earlier case is counted.
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        Write("exif.ini", "[Make]\nA=A\n");
        ::unlink(Path("exif.ini.bak").c_str());
        IniWatch watch(Path("exif.ini"), IniWatch::Drain::ByOwner);
        // Taken after a drain, so anything queued while the watch was being set up is already
        // counted.
        const std::uint64_t before = Seen(watch);
        ASSERT_NE(before, IniChanges::kUnwatched);
        c.act(*this);
        // The action's events stay unread until Seen drains them.
        EXPECT_EQ(watch.Generation(), before); // not seen before its events are read
        EXPECT_EQ(Seen(watch) != before, c.moves);
        // Even after Removed the watch stays trusted, since its folder still exists.
        EXPECT_NE(watch.Generation(), IniChanges::kUnwatched);
    }
}

// A hard link in another folder edits the same file without any event in exif.ini's folder, so
// only a watch on the file itself can see it.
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

// A file renamed over the watched one is watched in its turn: an edit through another hard
// link to it raises no event in the watched folders, only on the file itself.
TEST_F(IniWatchTest, AFileRenamedOverTheWatchedOneIsWatchedInItsTurn) {
    // Runs once with exif.ini as the file itself, and once with it as a link to target.ini in
    // another folder, which is where the rename then happens.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "exif.ini is a link" : "exif.ini is a file");
        QTemporaryDir targets, elsewhere;
        const std::string folder =
            linked ? targets.path().toStdString() : dir_.path().toStdString();
        const std::string file = folder + (linked ? "/target.ini" : "/exif.ini");
        ::unlink(Path("exif.ini").c_str());
        testing::WriteFile(QString::fromStdString(file), "[Make]\nA=A\n");
        if (linked) {
            ASSERT_EQ(::symlink(file.c_str(), Path("exif.ini").c_str()), 0);
        }
        IniWatch watch(Path("exif.ini"), IniWatch::Drain::ByOwner);
        const std::uint64_t before = Seen(watch);
        ASSERT_NE(before, IniChanges::kUnwatched);

        const std::string saved = folder + "/saved.tmp";
        const std::string other = elsewhere.filePath("other.ini").toStdString();
        testing::WriteFile(QString::fromStdString(saved), "[Make]\nA=B\n");
        // The second name lets the test write to the renamed file later without touching the
        // watched path.
        ASSERT_EQ(::link(saved.c_str(), other.c_str()), 0);
        ASSERT_EQ(::rename(saved.c_str(), file.c_str()), 0);
        // The rename replaces the watched file, so the count moves.
        const std::uint64_t renamed = Seen(watch);
        EXPECT_NE(renamed, before);
        testing::WriteFile(QString::fromStdString(other), "[Make]\nA=C\n");
        // This edit reaches the file now at the watched path only through a name elsewhere, so it
        // is seen only if the watch moved to that file.
        EXPECT_NE(Seen(watch), renamed);
    }
}

// exif.ini as a symbolic link (as the package installs it, to /etc) is watched through the
// folder of the file it names: edits there are seen, and a change of the link renews the watch.
TEST_F(IniWatchTest, ALinkedIniIsWatchedThroughTheFileItNames) {
    QTemporaryDir targets, others;
    const std::string target = targets.filePath("target.ini").toStdString();
    const std::string other = others.filePath("other.ini").toStdString();
    // Makes the new link under a side name and renames it over exif.ini, so the path always names
    // a link and the change arrives as a single rename.
    const auto relink = [&](const std::string& to) {
        const std::string fresh = Path("exif.ini.new");
        ASSERT_EQ(::symlink(to.c_str(), fresh.c_str()), 0);
        ASSERT_EQ(::rename(fresh.c_str(), Path("exif.ini").c_str()), 0);
    };
    struct C {
        const char* name;
        std::function<void()> act;
        bool leavesTarget; // exif.ini no longer names target.ini afterwards
    };
    const std::vector<C> cases{
        {"TargetEdited",
         [&] { testing::WriteFile(QString::fromStdString(target), "[Make]\nA=B\n"); }, false},
        {"TargetSavedByRename",
         [&] {
             testing::WriteFile(targets.filePath("target.new"), "[Make]\nA=B\n");
             ::rename(targets.filePath("target.new").toStdString().c_str(), target.c_str());
         },
         false},
        {"TargetRemoved", [&] { ::unlink(target.c_str()); }, false},
        {"Retargeted", [&] { relink(other); }, true},
        {"RelativeLink",
         [&] {
             // A relative link is resolved against the link's own folder, so the target path is
             // made relative to dir_.
             relink(QDir(dir_.path()).relativeFilePath(others.filePath("other.ini")).toStdString());
         },
         true},
        {"ReplacedByAFile",
         [&] {
             ::unlink(Path("exif.ini").c_str());
             Write("exif.ini", "x");
         },
         true},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(Path("exif.ini").c_str());
        // Each case starts with exif.ini as a link to a freshly written target.ini, and with
        // other.ini ready as a second target.
        testing::WriteFile(QString::fromStdString(target), "[Make]\nA=A\n");
        testing::WriteFile(QString::fromStdString(other), "[Make]\nA=A\n");
        ASSERT_EQ(::symlink(target.c_str(), Path("exif.ini").c_str()), 0);
        IniWatch watch(Path("exif.ini"), IniWatch::Drain::ByOwner);
        const std::uint64_t before = Seen(watch);
        ASSERT_NE(before, IniChanges::kUnwatched);

        c.act();
        const std::uint64_t after = Seen(watch);
        // Every action moves the count and still leaves a watch that can be trusted.
        EXPECT_NE(after, before);
        ASSERT_NE(after, IniChanges::kUnwatched);
        // The file exif.ini names now, written through the link.
        Write("exif.ini", "[Make]\nA=C\n");
        // The write through the link must be seen whichever file exif.ini now names.
        const std::uint64_t edited = Seen(watch);
        EXPECT_NE(edited, after);
        testing::WriteFile(QString::fromStdString(target), "[Make]\nA=D\n");
        // Writing the old target moves the count only while exif.ini still names it; once the link
        // has moved away, the number stays at edited.
        EXPECT_EQ(Seen(watch) == edited, c.leavesTarget);
    }
}

TEST_F(IniWatchTest, WhereAWatchCannotBeTrustedEveryFileLooks) {
    // A link to a link: the one in the middle changes where no watch sees it.
    Write("target.ini", "[Make]\nA=A\n");
    ASSERT_EQ(::symlink(Path("target.ini").c_str(), Path("middle.ini").c_str()), 0);
    ASSERT_EQ(::symlink(Path("middle.ini").c_str(), Path("exif.ini").c_str()), 0);
    IniWatch chained(Path("exif.ini"), IniWatch::Drain::ByOwner);
    // A watch made on a chain of two links reports kUnwatched from its first drain.
    EXPECT_EQ(Seen(chained), IniChanges::kUnwatched);

    // A plain file that becomes such a link.
    ::unlink(Path("exif.ini").c_str());
    Write("exif.ini", "[Make]\nA=A\n");
    IniWatch watch(Path("exif.ini"), IniWatch::Drain::ByOwner);
    ASSERT_NE(Seen(watch), IniChanges::kUnwatched);
    ::unlink(Path("exif.ini").c_str());
    ASSERT_EQ(::symlink(Path("middle.ini").c_str(), Path("exif.ini").c_str()), 0);
    // The watched plain file turning into such a chain sends the count to kUnwatched on the next
    // drain.
    EXPECT_EQ(Seen(watch), IniChanges::kUnwatched);

    // A link whose file's folder goes away.
    QTemporaryDir targets;
    testing::WriteFile(targets.filePath("target.ini"), "[Make]\nA=A\n");
    ::unlink(Path("exif.ini").c_str());
    ASSERT_EQ(
        ::symlink(targets.filePath("target.ini").toStdString().c_str(), Path("exif.ini").c_str()),
        0);
    IniWatch dangling(Path("exif.ini"), IniWatch::Drain::ByOwner);
    ASSERT_NE(Seen(dangling), IniChanges::kUnwatched);
    // remove() deletes the target folder with its file, so the folder the watch relied on no
    // longer exists.
    ASSERT_TRUE(targets.remove());
    EXPECT_EQ(Seen(dangling), IniChanges::kUnwatched);

    // The watched folder goes away.
    QTemporaryDir gone;
    const std::string folder = gone.path().toStdString();
    // The watch is placed on a folder that the test then removes.
    IniWatch orphan(folder + "/exif.ini", IniWatch::Drain::ByOwner);
    ASSERT_NE(Seen(orphan), IniChanges::kUnwatched);
    ASSERT_TRUE(gone.remove());
    EXPECT_EQ(Seen(orphan), IniChanges::kUnwatched);

    // A folder that never existed cannot be watched at all.
    IniWatch missingFolder(Path("no/such/exif.ini"), IniWatch::Drain::ByOwner);
    EXPECT_EQ(Seen(missingFolder), IniChanges::kUnwatched);
}

TEST_F(IniWatchTest, LostEventsCountAsAChange) {
    Write("exif.ini", "[Make]\nA=A\n");
    IniWatch watch(Path("exif.ini"), IniWatch::Drain::ByOwner);
    const std::uint64_t before = Seen(watch);
    // One event record with no name: {} zeroes len and the other fields, so the buffer holds
    // exactly sizeof(inotify_event) bytes, as a read from inotify would give them. The kernel
    // reports a queue overflow with wd -1.
    struct inotify_event overflow {};
    overflow.wd = -1;
    overflow.mask = IN_Q_OVERFLOW;
    std::uint8_t bytes[sizeof overflow];
    std::memcpy(bytes, &overflow, sizeof overflow);
    // ApplyEvents takes the raw bytes directly, so the overflow needs no real queue to fill.
    watch.ApplyEvents(bytes);
    // Events may have been dropped, so the count moves even though nothing about the file itself
    // is known.
    EXPECT_NE(watch.Generation(), before);
}

TEST_F(IniWatchTest, TheCommandsWatchLooksItselfOnceAMillisecondHasPassed) {
    Write("exif.ini", "[Make]\nA=A\n");
    // No ReadEvents is called in this test; in OnClock mode, Generation drains the events by
    // itself.
    IniWatch watch(Path("exif.ini"), IniWatch::Drain::OnClock);
    // The sleeps put more than a millisecond between creation, the first read and the second, so
    // each Generation call looks at the waiting events.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::uint64_t before = watch.Generation();
    Write("exif.ini", "[Make]\nA=B\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_NE(watch.Generation(), before);
}

} // namespace
} // namespace fennaway
