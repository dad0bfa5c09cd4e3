#pragma once

// A real main window with scripted dialogs, settings in a temporary folder and a program
// folder of its own, for tests that drive the handlers.

#include "ui/ListModel.h"
#include "app/MainWindow.h"
#include "ui/Settings.h"
#include "platform/Yield.h"
#include "support/FakeDialogs.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeShell.h"
#include "support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace fennaway::testing {

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQApplication();
        ASSERT_TRUE(settingsDir.isValid() && programDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        SetYieldEveryCall(true);
    }

    void TearDown() override { SetYieldEveryCall(false); }

    // The window, made on first use so that a test can lay out the program folder first.
    Form1& Form() {
        if (!form) {
            form = std::make_unique<Form1>(programDir.path(),
                                           Services{&dialogs, &fileDialogs, &shell, &settings});
            form->SetExitHandler([this] { ++exits; });
        }
        return *form;
    }

    Form1& LoadedForm() {
        Form().Form_Load();
        return *form;
    }

    QString ProgramPath(const QString& relative) const { return programDir.filePath(relative); }

    void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir settingsDir;
    QTemporaryDir programDir;
    FakeDialogs dialogs;
    FakeFileDialogs fileDialogs;
    FakeShell shell;
    Settings settings;
    int exits = 0;
    std::unique_ptr<Form1> form;
};

} // namespace fennaway::testing
