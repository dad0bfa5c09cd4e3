#pragma once

// A real main window with scripted dialogs, settings in a temporary folder and a program
// folder of its own, for tests that drive the handlers.

#include "app/MainWindow.h"
#include "platform/Yield.h"
#include "support/FakeDialogs.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeShell.h"
#include "support/QtApp.h"
#include "support/ScratchFiles.h"
#include "ui/ListModel.h"
#include "ui/Settings.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace fennaway::testing {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQApplication();
        ASSERT_TRUE(settingsDir.IsValid() && programDir.isValid());
        SetYieldEveryCall(true);
    }

    void TearDown() override { SetYieldEveryCall(false); }

    // The window, made on first use so that a test can lay out the program folder first.
    MainWindow& Window() {
        if (!mainWindow) {
            mainWindow = std::make_unique<MainWindow>(
                programDir.path(),
                Services{&dialogs, &fileDialogs, &shell, &settings, nullptr, nullptr, fileAccess});
            mainWindow->setExitHandler([this] { ++exits; });
        }
        return *mainWindow;
    }

    MainWindow& LoadedWindow() {
        Window().load();
        return *mainWindow;
    }

    // Loaded and shown on screen, as a mouse user meets it.
    MainWindow& ShownWindow() {
        MainWindow& w = LoadedWindow();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    QString ProgramPath(const QString& relative) const { return programDir.filePath(relative); }

    // The file list's rows, top to bottom.
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < Window().fileModel().Size(); ++i)
            rows << Window().fileModel().Text(i);
        return rows;
    }

    ScratchSettings settingsDir;
    QTemporaryDir programDir;
    FakeDialogs dialogs;
    FakeFileDialogs fileDialogs;
    FakeShell shell;
    Settings settings;
    int exits = 0;
    ImageFileAccess* fileAccess = nullptr; // none: the reader's own
    std::unique_ptr<MainWindow> mainWindow;
};

} // namespace fennaway::testing
