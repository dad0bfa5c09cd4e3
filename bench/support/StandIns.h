#pragma once

// Services that do nothing, for benchmarks that drive one feature without the window: its
// context names every service, the feature uses a few.

#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/ImageFileAccess.h"
#include "platform/Shell.h"
#include "platform/Spreadsheet.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/ProgressIndicator.h"
#include "ui/Settings.h"
#include "ui/WindowSurface.h"

#include <cstdio>
#include <stdexcept>

namespace fennaway::bench {

class IdleProgress final : public ProgressIndicator {
public:
    void SetValue(double) override {}
    void SetCaption(const QString&) override {}
};

// A window that is never closed; the pointer is remembered, the progress dropped.
class IdleWindow final : public WindowSurface {
public:
    PointerState pointer = PointerState::Default;
    PointerState Pointer() const override { return pointer; }
    void SetPointer(PointerState state) override { pointer = state; }
    ProgressIndicator& Progress() override { return progress_; }
    bool Closed() const override { return false; }

private:
    IdleProgress progress_;
};

// Answers every box with OK and counts them, error boxes too.
class CountingDialogs final : public Dialogs, public ErrorReporter {
public:
    int boxes = 0;
    MessageAnswer Message(const QString&, const QString&, MessageButtons, MessageIcon) override {
        ++boxes;
        return MessageAnswer::Ok;
    }
    std::optional<QString> InputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    void Report(const QString&, int, const QString& description) override {
        ++boxes;
        std::fprintf(stderr, "error box: %s\n", qPrintable(description));
    }
};

class NoFileDialogs final : public FileDialogs {
public:
    QString OpenFiles(const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&) override { return {}; }
    QString PickFolder(const QString&, const QString&) override { return {}; }
};

class NoShell final : public Shell {
public:
    void OpenFolder(const QString&) override {}
    void OpenFile(const QString&, const NoLauncher&) override {}
    void ShowInFolder(const QString&, const NoLauncher&) override {}
};

class NoSpreadsheet final : public Spreadsheet {
public:
    std::unique_ptr<SpreadsheetApplication> Start() override {
        throw std::runtime_error("no spreadsheet program");
    }
};

class NoClipboard final : public Clipboard {
public:
    bool Clear() override { return true; }
    bool SetText(const QString&, int) override { return true; }
};

// One of each; a benchmark puts its own in place of the ones its feature uses.
struct StandIns {
    IdleWindow window;
    CountingDialogs dialogs;
    NoFileDialogs fileDialogs;
    NoShell shell;
    Settings settings;
    NoSpreadsheet spreadsheet;
    NoClipboard clipboard;
    DirectImageFileAccess fileAccess;

    FeatureContext Context(Spreadsheet* otherSpreadsheet = nullptr) {
        return {window,    dialogs,   QStringLiteral("Fennaway"),
                QString(), dialogs,   fileDialogs,
                shell,     settings,  otherSpreadsheet ? *otherSpreadsheet : spreadsheet,
                clipboard, fileAccess};
    }
};

} // namespace fennaway::bench
