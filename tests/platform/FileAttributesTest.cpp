/*
 * Checks the attribute word and the existence answers that the posix platform layer gives for
 * entries made in a scratch folder. Each test builds files, folders, symbolic links or a pipe
 * under the fixture's temporary root, then compares the word against a table. The tables show the
 * bits by difference: a.jpg gives 32 and .hidden.jpg 34, a folder gives 16, a link adds 1024, a
 * file the user may not write adds 1, and a trash folder gives 22 where a plain hidden folder
 * gives 18. SetUp points XDG_DATA_HOME into the fixture and TearDown puts the old value back, so
 * the data home's trash is a folder the test made.
 */
#include "platform/posix/FileAttributes.h"

#include "support/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fennaway {
namespace {

// The tests name paths as text; the platform takes their bytes.
int FileAttributes(const QString& path) {
    // toStdString yields the UTF-8 bytes of the path, and those bytes are what the platform call
    // receives.
    return fennaway::FileAttributes(path.toStdString());
}
bool IsExistingFile(const QString& path) {
    return fennaway::IsExistingFile(path.toStdString());
}
bool IsFolder(const QString& path) {
    return fennaway::IsFolder(path.toStdString());
}
bool FileExists(const QString& path) {
    return fennaway::FileExists(path.toStdString());
}

// Each test gets a fresh temporary root. QTemporaryDir removes it, with everything under it, when
// the fixture is destroyed, and that happens after TearDown has restored the environment.
class FileAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A root that could not be made would send every path below it into the current folder, so
        // the test stops here.
        ASSERT_TRUE(root_.isValid());
        // Keep the user's own trash out of reach: point the data home into the fixture.
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            // The value is saved together with a flag, because an unset variable and an empty one
            // must be restored differently.
            savedDataHome_ = old;
            hadDataHome_ = true;
        }
        // Points the data home at root/data, so the case data/Trash below is the data home's trash
        // folder and gets 22 rather than 16.
        setenv("XDG_DATA_HOME", Path("data").toUtf8().constData(), 1);
    }
    void TearDown() override {
        if (hadDataHome_) {
            setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
        } else {
            // With no saved value, the variable is removed rather than left pointing at a folder
            // that is about to be deleted.
            unsetenv("XDG_DATA_HOME");
        }
    }

    QString Path(const QString& name) const { return root_.filePath(name); }
    void MakeFile(const QString& name) const { testing::WriteFile(Path(name)); }
    void MakeFolder(const QString& name) const { ASSERT_TRUE(QDir().mkpath(Path(name))); }
    void MakeLink(const QString& target, const QString& name) const {
        testing::MakeLink(target, Path(name));
    }

private:
    QTemporaryDir root_;
    std::string savedDataHome_;
    bool hadDataHome_ = false;
};

TEST_F(FileAttributesTest, AttributeWordOfEachKindOfEntry) {
    MakeFile("a.jpg");
    MakeFile(".hidden.jpg");
    MakeFolder("folder");
    MakeFolder(".config");
    MakeFolder(".Trash");
    // A dash followed by digits keeps the trash word (22); any other suffix, as in .Trash-x,
    // leaves only the hidden bit (18).
    MakeFolder(".Trash-1000");
    MakeFolder(".Trash-x");
    MakeFolder("data/Trash");
    MakeLink(Path("a.jpg"), "link.jpg");
    MakeLink(Path("folder"), "folderlink");
    MakeLink(Path(".Trash"), "trashlink");
    // A link named like a numbered trash folder and pointing at a plain folder: 1046 is 1024 for
    // the link plus the 22 that a real trash folder gets, so the name alone decides.
    MakeLink(Path("folder"), ".Trash-7");
    MakeLink(Path("missing"), "dangling");
    // A named pipe is neither file nor folder, so its word carries neither 32 nor 16.
    ASSERT_EQ(::mkfifo(Path("pipe").toUtf8().constData(), 0600), 0);

    struct Case {
        const char* name;
        int word;
    } const cases[] = {
        {"a.jpg", 32},
        {".hidden.jpg", 34},
        {"folder", 16},
        {".config", 18},
        {".Trash", 22},
        {".Trash-1000", 22},
        {".Trash-x", 18},
        {"data/Trash", 22},
        {"link.jpg", 1056},
        {"folderlink", 1040},
        {"trashlink", 1040},        // a trash is known by its own name and place
        {"dangling", 1024 | 4 | 1}, // neither file nor folder, and nothing to write
        {"pipe", 4},
        {".Trash-7", 1046},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileAttributes(Path(c.name)), c.word) << c.name;
    }
    // A path with nothing behind it, and an empty path, both give -1 rather than a word.
    EXPECT_EQ(FileAttributes(Path("missing")), -1);
    EXPECT_EQ(FileAttributes(""), -1);
}

// The walk names folders with a trailing "/", which makes lstat follow a link: the link is
// still seen, so a writable link named like a trash folder has the word 1046, not 22.
TEST_F(FileAttributesTest, FolderPathsWithTheirSeparatorKeepTheLinkBit) {
    MakeFile("a.jpg");
    MakeFolder("folder");
    MakeFolder(".Trash");
    MakeLink(Path("a.jpg"), "link.jpg");
    MakeLink(Path("folder"), "folderlink");
    MakeLink(Path("folder"), ".Trash-7");
    MakeLink(Path("missing"), "dangling");
    struct Case {
        const char* name;
        int word;
    } const cases[] = {
        {"folder/", 16},   {"folderlink/", 1040}, {"folderlink//", 1040},
        {".Trash/", 22},   {".Trash-7/", 1046},   {"a.jpg/", -1}, // a file is no folder
        {"link.jpg/", -1}, {"dangling/", -1},     {"missing/", -1},
    };
    // A trailing slash after a file, after a link to a file or after a dangling link makes the
    // lookup fail, so those rows give -1. Doubled slashes change nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(FileAttributes(Path(c.name)), c.word) << c.name;
    }
    // The read-only bit of the root folder depends on whether the running user may write it, so
    // the expected word is computed here the same way.
    EXPECT_EQ(FileAttributes("/"), 16 | (::access("/", W_OK) == 0 ? 0 : 1));
}

TEST_F(FileAttributesTest, FileTheUserMayNotWriteIsReadOnly) {
    MakeFile("locked.jpg");
    MakeFile("open.jpg");
    ASSERT_EQ(::chmod(Path("locked.jpg").toUtf8().constData(), 0444), 0);
    ASSERT_EQ(::chmod(Path("open.jpg").toUtf8().constData(), 0666), 0);
    // An effective uid of 0 passes the write check whatever the mode bits say, so this direct
    // comparison holds only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(FileAttributes(Path("locked.jpg")), 33);
        EXPECT_EQ(FileAttributes(Path("open.jpg")), 32);
        return;
    }
    // Root may write anything: ask as an ordinary user in a child process.
    ASSERT_EQ(::chmod(Path("").toUtf8().constData(), 0755), 0);
    // The root folder was opened to 0755 just above, so the child can still reach the files after
    // dropping its ids. The child reports by exit code: 0 means both words are right, 1 means one
    // is wrong, and 2 means the id change failed.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // _exit ends the forked copy without running exit handlers and without flushing the test
    // framework's buffered output a second time.
    if (child == 0) {
        // The gid is changed first, because a process that has already given up uid 0 may no
        // longer change its gid.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        const bool right =
            FileAttributes(Path("locked.jpg")) == 33 && FileAttributes(Path("open.jpg")) == 32;
        ::_exit(!dropped ? 2 : right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 2 means this environment cannot show the case, so the test is skipped instead of
    // failed.
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "cannot drop to an ordinary user to see a read-only file";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "locked.jpg should be 33 and open.jpg 32";
}

TEST_F(FileAttributesTest, ExistenceTests) {
    MakeFile("a.jpg");
    MakeFile(".hidden");
    MakeFolder("folder");
    MakeLink(Path("a.jpg"), "link.jpg");
    MakeLink(Path("folder"), "folderlink");
    MakeLink(Path("missing"), "dangling");

    struct Case {
        QString path;
        bool existingFile;
        bool folder;
        bool exists;
    } const cases[] = {
        {Path("a.jpg"), true, false, true},
        {Path(".hidden"), true, false, true},
        {Path("folder"), false, true, true},
        {Path("link.jpg"), true, false, true},
        {Path("folderlink"), false, true, true},
        {Path("dangling"), false, false, false},
        {Path("missing"), false, false, false},
        {Path("a.jpg") + "/x", false, false, false},
        {"", false, false, false},
        {Path("a\xEF\xBF\xBD.jpg"), false, false, false}, // a name that decoded to U+FFFD
    };
    // Existence follows links: a link to a file counts as a file and a link to a folder counts as
    // a folder. A dangling link, a path below a file and the empty path count as nothing at all.
    for (const auto& c : cases) {
        EXPECT_EQ(IsExistingFile(c.path), c.existingFile) << c.path.toStdString();
        EXPECT_EQ(IsFolder(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toStdString();
    }
}

} // namespace
} // namespace fennaway
