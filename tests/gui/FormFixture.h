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

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQApplication();
        ASSERT_TRUE(settingsDir.IsValid() && programDir.isValid());
        SetYieldEveryCall(true);
    }

    void TearDown() override { SetYieldEveryCall(false); }

    // The window, made on first use so that a test can lay out the program folder first.
    Form1& Form() {
        if (!form) {
            form = std::make_unique<Form1>(
                programDir.path(),
                Services{&dialogs, &fileDialogs, &shell, &settings, nullptr, nullptr, fileAccess});
            form->SetExitHandler([this] { ++exits; });
        }
        return *form;
    }

    Form1& LoadedForm() {
        Form().Form_Load();
        return *form;
    }

    // Loaded and shown on screen, as a mouse user meets it.
    Form1& ShownForm() {
        Form1& w = LoadedForm();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    QString ProgramPath(const QString& relative) const { return programDir.filePath(relative); }

    // The file list's rows, top to bottom.
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < Form().FileListModel().RowCount(); ++i)
            rows << Form().FileListModel().Text(i);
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
    std::unique_ptr<Form1> form;
};

} // namespace fennaway::testing
