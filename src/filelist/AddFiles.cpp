#include "filelist/AddFiles.h"

#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "shared/PathNames.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"

#include <QDir>

namespace fennaway {

void AddSelectedFiles(const FeatureContext& context, ListModel& fileList) {
    FileDialogs& fileDialogs = context.fileDialogs;
    Dialogs& dialogs = context.dialogs;
    ErrorReporter& reporter = context.reporter;
    const QString& appTitle = context.appTitle;
    GuardedOperation op(reporter, QStringLiteral("in Fennaway2021/08/31.Form1.PushButton4_Click "));
    const QString title = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
    const QString filter = QStringLiteral("All Files (*.*)|*.*|");

    QString fileName;
    bool tooMany = false;
    op.Step(108, [&] {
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
    if (fileName.isEmpty()) // 110: cancelled
        return;
    const QStringList parts = fileName.split(QChar(u'\0'));
    if (parts.size() == 1) {
        op.Step(118, [&] { fileList.AppendRow(parts[0]); });
        return;
    }
    const char sep = QDir::separator().toLatin1();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString path;
        op.Step(128, [&] { path = parts[0] + QLatin1Char(sep) + parts[i]; });
        op.Step(130,
                [&] { path = QString::fromStdString(FixPathSlashes(path.toStdString(), sep)); });
        op.Step(132, [&] { fileList.AppendRow(path); });
    }
}

} // namespace fennaway
