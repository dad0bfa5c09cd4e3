#pragma once

// Every service a feature's context names, each a fake, with a window surface and an error box
// over the fake dialogs: a test scripts what its feature uses and hands it Context().

#include "platform/ImageFileAccess.h"
#include "support/FakeClipboard.h"
#include "support/FakeDialogs.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeShell.h"
#include "support/FakeSpreadsheet.h"
#include "support/FakeWindow.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/Settings.h"

namespace fennaway::testing {

struct FeatureKit {
    FakeDialogs dialogs;
    FakeFileDialogs fileDialogs;
    FakeShell shell;
    Settings settings;
    FakeSpreadsheet spreadsheet;
    FakeClipboard clipboard;
    DirectImageFileAccess fileAccess;
    FakeWindow window;
    ErrorBox errorBox{dialogs};
    QString programFolder;

    // Failures go to `reporter` when given, else to the error box; `otherFileDialogs` stands in
    // for the kit's own when given.
    FeatureContext Context(ErrorReporter* reporter = nullptr,
                           FileDialogs* otherFileDialogs = nullptr) {
        return {window,
                reporter ? *reporter : errorBox,
                QStringLiteral("Fennaway"),
                programFolder,
                dialogs,
                otherFileDialogs ? *otherFileDialogs : fileDialogs,
                shell,
                settings,
                spreadsheet,
                clipboard,
                fileAccess};
    }
};

} // namespace fennaway::testing
