// The files and folders the program is started with, added to a shown window.

#include "support/WindowFixture.h"

#include "app/WindowCommandLine.h"

#include <QDir>

namespace fennaway::testing {
namespace {

using OpenPathsTest = WindowFixture;

TEST_F(OpenPathsTest, ItemsAreAddedInOrderAsADropAddsThemAskingNothing) {
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    for (const char* file : {"one/a.jpg", "one/b.txt", "one/sub/c.png", "loose.jpg", "rel/d.JPG"})
        WriteFile(tree.filePath(file), {});
    settings.SetExtension("jpg");
    settings.SetLastFolder("/somewhere");
    const QString root = tree.path();
    MainWindow& w = ShownWindow();

    const WindowCommandLine command = ParseWindowCommandLine(
        {(root + "/loose.jpg").toStdString(), (root + "/gone.jpg").toStdString(),
         (root + "/one").toStdString(), "rel/d.JPG", "rel/../loose.jpg"},
        root.toStdString());
    ASSERT_EQ(command.action, WindowCommandLine::Action::Open);
    w.openPaths(command.paths);

    // The missing file is listed as it came; the folder's files are all there, whatever their
    // extension, sub-folders included.
    EXPECT_EQ(Rows(), QStringList({root + "/loose.jpg", root + "/gone.jpg", root + "/one/a.jpg",
                                   root + "/one/b.txt", root + "/one/sub/c.png",
                                   root + "/rel/d.JPG", root + "/loose.jpg"}));
    EXPECT_EQ(settings.Extension(), "jpg");
    EXPECT_EQ(settings.LastFolder(), "/somewhere");
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.inputCalls.empty() &&
                fileDialogs.folderCalls.empty());
}

} // namespace
} // namespace fennaway::testing
