/*
 * Runs "Add File(s)": shows the multiple-selection open dialog and appends each chosen path to the
 * file list. Each action runs as a numbered step of a GuardedOperation reporting to
 * kAddFilesLocation, so a failure is tied to the step where it happened.
 */
#include "filelist/AddFiles.h"

#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "shared/PathNames.h"
#include "ui/ErrorLocations.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"

#include <QDir>

namespace fennaway {
namespace {

// The number each action runs under in the guarded operation.
enum class AddFilesStep {
    PickFiles = 108,
    AddSingleFile = 118,
    JoinPath = 128,
    FixSlashes = 130,
    AddFile = 132,
};

} // namespace

void AddSelectedFiles(const FeatureContext& context, ListModel& fileList) {
    FileDialogs& fileDialogs = context.fileDialogs;
    Dialogs& dialogs = context.dialogs;
    ErrorReporter& reporter = context.reporter;
    const QString& appTitle = context.appTitle;
    GuardedOperation<AddFilesStep> op(reporter, kAddFilesLocation);
    const QString title = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
    const QString filter = QStringLiteral("All Files (*.*)|*.*|");

    QString fileName;
    bool tooMany = false;
    // A selection too large for the dialog's result buffer raises DialogBufferTooSmall; it is
    // caught here so the user can be pointed to "Add All" instead.
    op.Step(AddFilesStep::PickFiles, [&] {
        try {
            fileName = fileDialogs.OpenFiles(title, filter);
        } catch (const DialogBufferTooSmall&) {
            tooMany = true;
        }
    });
    if (tooMany) {
        dialogs.Message(QStringLiteral("You've selected too many files to add.\r\rPlease try "
                                       "adding via the \"Add All\" button."),
                        appTitle, MessageButtons::Ok, MessageIcon::None);
        return;
    }
    if (fileName.isEmpty()) // cancelled
        return;
    // One part is a full path; more parts are a folder followed by the names chosen in it, so the
    // folder [folder, a, b] gives two rows, folder+sep+a and folder+sep+b.
    const QStringList parts = fileName.split(QChar(u'\0'));
    if (parts.size() == 1) {
        op.Step(AddFilesStep::AddSingleFile, [&] { fileList.AppendRow(parts[0]); });
        return;
    }
    const char sep = QDir::separator().toLatin1();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString path;
        op.Step(AddFilesStep::JoinPath, [&] { path = parts[0] + QLatin1Char(sep) + parts[i]; });
        op.Step(AddFilesStep::FixSlashes,
                [&] { path = QString::fromStdString(FixPathSlashes(path.toStdString(), sep)); });
        op.Step(AddFilesStep::AddFile, [&] { fileList.AppendRow(path); });
    }
}

} // namespace fennaway
