// The shell's launcher on a real display (Xvfb): offscreen Qt opens nothing whatever PATH holds,
// so only here does "no launcher" depend on the launcher being there.

#include "platform/Shell.h"

#include "support/OwnDisplay.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace fennaway::testing {
namespace {

class ShellLauncherTest : public OwnDisplayTest {
protected:
    void SetUp() override {
        OwnDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(bin.isValid());
        path = qgetenv("PATH");
        // No session bus: "Show in Folder" opens the folder through the launcher.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }
    void TearDown() override { qputenv("PATH", path); }

    // A stand-in xdg-open in `bin`: records its argument in "<itself>.ran", whole.
    QString StandInLauncher() {
        const QString launcher = bin.filePath(QStringLiteral("xdg-open"));
        QFile script(launcher);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >\"$0.part\" && /bin/mv \"$0.part\" "
                     "\"$0.ran\"\n");
        script.close();
        EXPECT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return launcher + QStringLiteral(".ran");
    }

    QTemporaryDir bin;
    QByteArray path;
};

struct Call {
    const char* name;
    std::function<void(QtShell&, const NoLauncher&)> call;
    QString opened; // the launcher's argument
};

const Call kCalls[] = {
    {"a photo",
     [](QtShell& shell, const NoLauncher& tell) {
         shell.OpenFile(QStringLiteral("/photos/a b.jpg"), tell);
     },
     QStringLiteral("file:///photos/a%20b.jpg\n")},
    {"its folder",
     [](QtShell& shell, const NoLauncher& tell) {
         shell.ShowInFolder(QStringLiteral("/photos/trip/a.jpg"), tell);
     },
     QStringLiteral("file:///photos/trip\n")},
};

// First with PATH empty (Qt remembers a launcher once found), then with the stand-in on it.
TEST_F(ShellLauncherTest, TheCallerIsToldExactlyWhenNoLauncherIsOnPath) {
    QtShell shell;
    qputenv("PATH", QFile::encodeName(bin.path()));
    for (const Call& c : kCalls) {
        SCOPED_TRACE(c.name);
        int told = 0;
        c.call(shell, [&] { ++told; });
        EXPECT_EQ(told, 1);
    }
    const QString ranPath = StandInLauncher();
    for (const Call& c : kCalls) {
        SCOPED_TRACE(c.name);
        QFile ran(ranPath);
        ran.remove();
        int told = 0;
        c.call(shell, [&] { ++told; });
        EXPECT_EQ(told, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran.exists(); }, 10000)) << "not run";
        ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(ran.readAll()), c.opened);
    }
}

} // namespace
} // namespace fennaway::testing
