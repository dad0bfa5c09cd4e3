#include "walk/FolderListing.h"

#include "support/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fennaway {
namespace {

QStringList List(const QString& folder, const char* pattern) {
    QStringList names;
    for (const std::string& name : ListFilesInFolder(folder.toStdString(), pattern))
        names << QString::fromStdString(name);
    return names;
}

class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        for (const char* name : {"b.jpg", "B.JPG", "A.JPG", "c.jpeg", ".hidden.jpg", "~temp.jpg",
                                 "README", "notes.txt", "x.jpg.txt"})
            testing::WriteFile(root_.filePath(name));
        ASSERT_TRUE(QDir(root_.path()).mkpath("folder.jpg/inner.jpg"));
        testing::MakeLink(root_.filePath("b.jpg"), root_.filePath("link.jpg"));
        testing::MakeLink(root_.filePath("gone.jpg"), root_.filePath("dangling.jpg"));
        testing::MakeLink(root_.filePath("folder.jpg"), root_.filePath("dirlink.jpg"));
        ASSERT_EQ(::mkfifo(root_.filePath("pipe.jpg").toUtf8().constData(), 0600), 0);
    }
    QString Folder() const { return root_.path(); }

private:
    QTemporaryDir root_;
};

TEST_F(FolderListingTest, ListsMatchingFilesOnlyInNameOrder) {
    // Hidden files, "~" names and pipes are files here; folders and dangling links are not.
    // Names that differ only in letter case come capital first, whatever the folder's order.
    const QStringList jpgs = {".hidden.jpg", "A.JPG",    "B.JPG",    "b.jpg",
                              "link.jpg",    "pipe.jpg", "~temp.jpg"};
    EXPECT_EQ(List(Folder(), "*.jpg"), jpgs);
    EXPECT_EQ(List(Folder() + "/", "*.JPG"), jpgs);
    EXPECT_EQ(List(Folder(), "*.*"),
              QStringList({".hidden.jpg", "A.JPG", "B.JPG", "b.jpg", "c.jpeg", "link.jpg",
                           "notes.txt", "pipe.jpg", "README", "x.jpg.txt", "~temp.jpg"}));
    EXPECT_EQ(List(Folder(), "?.jpg"), QStringList({"A.JPG", "B.JPG", "b.jpg"}));
    EXPECT_EQ(List(Folder(), "*.png"), QStringList());
}

TEST_F(FolderListingTest, MissingFolderListsNothing) {
    EXPECT_EQ(List(Folder() + "/nowhere", "*.*"), QStringList());
    EXPECT_EQ(List(Folder() + "/b.jpg", "*.*"), QStringList());
}

// A stop asked for part way ends the listing there: a folder of many files is not listed to the
// end after the window closed.
TEST_F(FolderListingTest, AStoppedListingEndsWhereItStands) {
    int asked = 0;
    const auto stopAfter = [&](int entries) {
        asked = 0;
        return ListFilesInFolder(Folder().toStdString(), "*.*", [&] { return ++asked > entries; });
    };
    EXPECT_TRUE(stopAfter(0).empty());
    EXPECT_EQ(asked, 1);
    EXPECT_LE(stopAfter(3).size(), 3u);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(stopAfter(1000).size(), 11u);
}

} // namespace
} // namespace fennaway
