// The desktop's viewer and file browser as the window asks for them, caught at Qt's URL
// handler so that nothing is opened.
#include "platform/Shell.h"

#include "support/QtApp.h"

#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace fennaway {
namespace {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureQApplication();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    }
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    UrlCatcher catcher;
    QtShell shell;
};

TEST_F(ShellTest, OpensFilesAndFoldersByTheirFileUrl) {
    shell.OpenFile(QStringLiteral("/photos/a b#1.jpg"), [] { ADD_FAILURE() << "no launcher"; });
    shell.OpenFolder(QStringLiteral("\"/photos/trip\""));
    ASSERT_EQ(catcher.opened.size(), 2u);
    EXPECT_EQ(catcher.opened[0].toLocalFile(), "/photos/a b#1.jpg");
    EXPECT_EQ(catcher.opened[1].toLocalFile(), "/photos/trip");
}

// Without a session bus no file manager can select the file: its folder opens instead.
// (Each test runs in a process of its own, so the bus is not connected yet.)
TEST_F(ShellTest, ShowInFolderWithoutABusOpensTheFolder) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    shell.ShowInFolder(QStringLiteral("/photos/trip/a.jpg"),
                       [] { ADD_FAILURE() << "no launcher"; });
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0].toLocalFile(), "/photos/trip");
}

// With no launcher on PATH Qt opens nothing: the caller is told for a photo and its folder,
// and the samples' folder stays silent.
TEST(ShellWithoutLauncher, TellsTheCallerThatNothingOpened) {
    testing::EnsureQApplication();
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QTemporaryDir emptyBin;
    ASSERT_TRUE(emptyBin.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyBin.path()));
    QtShell shell;
    int told = 0;
    const NoLauncher tell = [&] { ++told; };
    shell.OpenFile(QStringLiteral("/photos/a.jpg"), tell);
    EXPECT_EQ(told, 1);
    shell.ShowInFolder(QStringLiteral("/photos/a.jpg"), tell);
    EXPECT_EQ(told, 2);
    shell.OpenFolder(QStringLiteral("/photos/"));
    EXPECT_EQ(told, 2);
    qputenv("PATH", path);
}

} // namespace
} // namespace fennaway

#include "ShellTest.moc"
