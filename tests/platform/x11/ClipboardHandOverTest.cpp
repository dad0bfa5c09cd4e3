// Closing the window hands the copied text to a clipboard manager, on a display of the test's
// own (Xvfb) with a stand-in manager.

#include "platform/ClipboardHandOver.h"
#include "app/MainWindow.h"
#include "support/FakeDialogs.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeShell.h"
#include "support/OwnDisplay.h"
#include "support/QtApp.h"
#include "support/ScratchFiles.h"
#include "ui/ListModel.h"
#include "ui/Settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace fennaway::testing {
namespace {

// A loaded, shown window with scripted services.
struct ShownWindow {
    explicit ShownWindow(const QString& folder)
        : w(folder, Services{&dialogs, &fileDialogs, &shell, &settings}) {
        w.load();
        w.show();
    }
    FakeDialogs dialogs;
    FakeFileDialogs fileDialogs;
    FakeShell shell;
    Settings settings;
    MainWindow w;
};

class ClipboardHandOverTest : public OwnDisplayTest {
protected:
    void SetUp() override {
        OwnDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(scratch.isValid() && settingsDir.IsValid());
    }

    void TearDown() override {
        if (manager.state() != QProcess::NotRunning) {
            manager.kill();
            manager.waitForFinished();
        }
    }

    // The stand-in manager, once it owns its selection.
    void StartManager(bool silent = false) {
        QStringList arguments{scratch.filePath("kept")};
        if (silent)
            arguments << "--silent";
        manager.start(QStringLiteral(FENNAWAY_BIN_DIR "/fennaway-clipboard-manager"), arguments);
        ASSERT_TRUE(manager.waitForStarted());
        ASSERT_EQ(ManagerLine(), "ready");
    }

    QString ManagerLine() {
        while (!manager.canReadLine())
            if (!manager.waitForReadyRead(30000))
                return QStringLiteral("<no line: %1>").arg(QString::fromUtf8(manager.readAll()));
        return QString::fromUtf8(manager.readLine()).trimmed();
    }

    QByteArray Kept() const {
        QFile file(scratch.filePath("kept"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<nothing kept>");
    }

    QTemporaryDir scratch;
    ScratchSettings settingsDir;
    QProcess manager;
};

TEST_F(ClipboardHandOverTest, ClosingHidesTheWindowAndHandsTheCopiedTextToTheManager) {
    StartManager();
    ShownWindow shown(scratch.path());
    MainWindow& w = shown.w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ListModel& results = w.resultsModel();
    for (const auto& [tag, value] : {std::pair{"Make:", "Acme"}, {"UserComment:", "Ключ ✓ 😀"}}) {
        const int at = results.AppendRow(QString::fromUtf8(tag));
        results.SetSubItem(at, 1, QString::fromUtf8(value));
        results.SetChecked(at, true);
    }
    w.copyToClipboard();
    const QString copied = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(copied.contains(QString::fromUtf8("Ключ ✓ 😀")));

    // A timer that would tick at any turn of the event loop: none may come after the close.
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(0);
    QCoreApplication::processEvents();
    int exits = 0;
    int turnsAtExit = -1;
    w.setExitHandler([&] {
        ++exits;
        turnsAtExit = turns;
    });
    const int turnsAtClose = turns;
    w.close();

    EXPECT_EQ(exits, 1);
    EXPECT_EQ(turnsAtExit, turnsAtClose);
    EXPECT_EQ(ManagerLine(), "viewable 0"); // the window was gone before the wait
    EXPECT_EQ(ManagerLine(), QStringLiteral("saved %1").arg(copied.toUtf8().size()));
    EXPECT_EQ(Kept(), copied.toUtf8());
}

TEST_F(ClipboardHandOverTest, WithoutOurTextOnTheClipboardTheManagerIsNotAsked) {
    for (const bool copiedElsewhere : {false, true}) {
        SCOPED_TRACE(copiedElsewhere ? "another program copied since" : "nothing copied");
        StartManager();
        QGuiApplication::clipboard()->clear();
        ShownWindow shown(scratch.path());
        MainWindow& w = shown.w;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (copiedElsewhere) {
            w.resultsModel().AppendRow("Make:");
            w.resultsModel().SetChecked(0, true);
            w.copyToClipboard();
            // xclip owns the clipboard once it returns; our event loop never heard of it.
            QProcess xclip;
            xclip.start("xclip", {"-selection", "clipboard", "-i"});
            ASSERT_TRUE(xclip.waitForStarted());
            xclip.write("copied elsewhere");
            xclip.closeWriteChannel();
            ASSERT_TRUE(xclip.waitForFinished());
            // Its server may take the selection a little after it returns: wait until the
            // clipboard answers with its text (our event loop runs meanwhile, so a paste that
            // still reaches us is answered too).
            QByteArray pasted;
            for (int tries = 0; tries < 200 && pasted != "copied elsewhere"; ++tries) {
                QProcess paste;
                paste.start("xclip", {"-selection", "clipboard", "-o"});
                ASSERT_TRUE(paste.waitForStarted());
                while (paste.state() != QProcess::NotRunning)
                    QTest::qWait(5);
                pasted = paste.readAllStandardOutput();
            }
            ASSERT_EQ(pasted, "copied elsewhere");
        }
        int exits = 0;
        bool visibleAtExit = false;
        w.setExitHandler([&] {
            ++exits;
            visibleAtExit = w.isVisible();
        });
        w.close();
        EXPECT_EQ(exits, 1);
        // Nothing to hand over, yet the window goes before the end: a thread held by a hung
        // share may keep the process long after.
        EXPECT_FALSE(visibleAtExit);
        manager.kill();
        manager.waitForFinished();
        EXPECT_EQ(manager.readAll(), ""); // no request came
        if (copiedElsewhere) {
            QProcess paste;
            paste.start("xclip", {"-selection", "clipboard", "-o"});
            ASSERT_TRUE(paste.waitForFinished());
            EXPECT_EQ(paste.readAllStandardOutput(), "copied elsewhere");
        }
    }
}

// The hand-over itself: a large text goes in parts, a manager that never answers is given up,
// and without a manager nothing waits.
TEST_F(ClipboardHandOverTest, HandsOverInPartsAndGivesUpOnASilentOrMissingManager) {
    QByteArray large;
    while (large.size() < 700 * 1024)
        large += "FILE \t/photos/Ключ/" + QByteArray::number(large.size()) + ".jpg\r\n";
    struct Case {
        const char* name;
        bool manager;
        bool silent;
        QByteArray text;
        bool kept;
    };
    const Case cases[] = {
        {"no manager", false, false, "Make:\tAcme\r\n", false},
        {"a text larger than one part", true, false, large, true},
        {"a manager that never answers", true, true, "Make:\tAcme\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.manager)
            StartManager(c.silent);
        int found = 0;
        const bool kept = HandClipboardTextToManager(
            nullptr, c.text, {}, [&] { ++found; }, 300);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(found, c.manager ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(Kept(), c.text);
        }
        TearDown();
    }
}

} // namespace
} // namespace fennaway::testing
