// A folder's names in batches of bounded size: the same names in the same order as one
// listing, whatever the batch size, and each name once while the folder changes.

#include "walk/FolderListing.h"
#include "walk/ScannedFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fennaway {
namespace {

using Names = std::vector<std::string>;

// Made with POSIX calls so that names need not be valid UTF-8.
void MakeFile(const std::string& folder, const std::string& name) {
    const int fd = ::open((folder + '/' + name).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
}

Names AllBatches(const std::string& folder, const std::string& pattern, std::size_t batchBytes) {
    Names all;
    FolderNames names(folder, pattern, batchBytes);
    for (PackedNames batch; names.Next(batch);) {
        EXPECT_FALSE(batch.empty());
        for (std::size_t i = 0; i < batch.size(); ++i)
            all.emplace_back(batch[i]);
    }
    return all;
}

class FolderNamesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Folder() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};

TEST_F(FolderNamesTest, TrickyAndManyNamesComeInOneOrderWhateverTheBatchSize) {
    // Letter case ignored first, then bytes; digits and punctuation by code; accented
    // letters after every ASCII one. Not UTF-8, a folder and another extension: never listed.
    const Names tricky = {"10.jpg", "9.jpg", "_x.jpg", "a b.jpg", "A.jpg",
                          "a.jpg",  "B.jpg", "b.JPG",  "E.jpg",   "f.jpg"};
    const Names accented = {"é.jpg", "Éa.jpg"};
    // Many names, made in a shuffled order, in letter cases that alternate.
    Names many;
    for (int i = 0; i < 600; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i % 2 ? "photo%04d.JPG" : "Photo%04d.jpg", i);
        many.push_back(name);
    }
    Names made = tricky;
    made.insert(made.end(), many.begin(), many.end());
    made.insert(made.end(), accented.begin(), accented.end());
    std::shuffle(made.begin(), made.end(), std::mt19937(7));
    for (const std::string& name : made)
        MakeFile(Folder(), name);
    MakeFile(Folder(), "\xff\xfe.jpg");
    MakeFile(Folder(), "notes.txt");
    ASSERT_EQ(::mkdir((Folder() + "/sub.jpg").c_str(), 0755), 0);

    Names expected = tricky;
    expected.insert(expected.end(), many.begin(), many.end());
    expected.insert(expected.end(), accented.begin(), accented.end());
    EXPECT_EQ(ListFilesInFolder(Folder(), "*.jpg"), expected);
    // One name a batch, a few dozen, a few hundred, and all at once.
    for (const std::size_t batchBytes : {1u, 700u, 6000u, 1u << 20})
        EXPECT_EQ(AllBatches(Folder(), "*.jpg", batchBytes), expected)
            << batchBytes << " bytes a batch";
    ::unlink((Folder() + "/\xff\xfe.jpg").c_str()); // QTemporaryDir cannot name it
}

TEST_F(FolderNamesTest, AFolderChangingBetweenBatchesGivesEachNameOnceInOrder) {
    for (const char* name : {"b.jpg", "d.jpg", "f.jpg", "h.jpg"})
        MakeFile(Folder(), name);
    FolderNames names(Folder(), "*.*", 1);
    PackedNames batch;
    ASSERT_TRUE(names.Next(batch));
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0], "b.jpg");
    // Before the last name given: too late. After it: still to come. Gone: not given.
    MakeFile(Folder(), "a.jpg");
    MakeFile(Folder(), "c.jpg");
    ASSERT_EQ(::unlink((Folder() + "/f.jpg").c_str()), 0);
    Names rest;
    while (names.Next(batch))
        rest.emplace_back(batch[0]);
    EXPECT_EQ(rest, Names({"c.jpg", "d.jpg", "h.jpg"}));
    EXPECT_FALSE(names.Next(batch)) << "stays at its end";
}

TEST_F(FolderNamesTest, MissingFolderGivesNoBatch) {
    PackedNames batch;
    EXPECT_FALSE(FolderNames(Folder() + "/nowhere", "*.*").Next(batch));
    EXPECT_FALSE(FolderNames("", "*.*").Next(batch));
}

// A quiet host: no window, never stopped.
class QuietHost final : public ScanHost {
public:
    void Yield() override {}
    bool Stopped() const override { return false; }
    void ReportFailure(const std::string&, int, const std::string&) override {}
};

TEST_F(FolderNamesTest, AScanInSmallBatchesListsWhatOneBatchLists) {
    for (const char* path : {"top.jpg", "~lock.jpg", "sub/b.jpg", "sub/A.JPG", "sub/a.jpg",
                             "sub/deeper/z.jpg", "other/y.jpg", "other/.hidden.jpg"}) {
        const std::string full = Folder() + '/' + path;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(full.substr(0, full.rfind('/')))));
        MakeFile(Folder(), path);
    }
    ASSERT_EQ(::symlink("gone.jpg", (Folder() + "/sub/dangling.jpg").c_str()), 0);
    QuietHost host;
    const FolderList folders = FolderTree(Folder(), host);
    const StepRunner step = [](AddFolderStep, const std::function<void()>& body) { body(); };
    const auto scan = [&](std::size_t batchBytes) {
        Names paths;
        ScannedFiles files(folders, "*.jpg", step, host, batchBytes);
        for (std::string path; files.Next(path);)
            paths.push_back(path.substr(Folder().size() + 1));
        return paths;
    };
    // A hidden file that is writable is left out.
    const Names expected = {"top.jpg",   "other/y.jpg", "sub/A.JPG",
                            "sub/a.jpg", "sub/b.jpg",   "sub/deeper/z.jpg"};
    EXPECT_EQ(scan(FolderNames::kBatchBytes), expected);
    EXPECT_EQ(scan(1), expected);
}

} // namespace
} // namespace fennaway
