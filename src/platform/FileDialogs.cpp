#include "platform/FileDialogs.h"

#include "platform/BoxLoop.h"
#include "platform/FolderChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

namespace fennaway {

QString ClassicOpenResult(const QStringList& paths) {
    QString result;
    if (paths.size() == 1) {
        result = paths.front();
    } else if (paths.size() > 1) {
        // The folder is the run of whole leading components that every path shares (typed
        // names may reach into other folders, "../a.jpg"); each name is the rest of its path,
        // so folder, separator and name give the chosen file again.
        const QChar sep = QLatin1Char('/');
        const QStringList first = paths.front().split(sep);
        qsizetype shared = first.size() - 1; // never the file name itself
        for (const QString& path : paths) {
            const QStringList parts = path.split(sep);
            qsizetype same = 0;
            while (same < shared && same < parts.size() - 1 && parts[same] == first[same]) {
                ++same;
            }
            shared = same;
        }
        const QStringList folder = first.mid(0, shared);
        // Absolute paths always share the root; it keeps its separator.
        result = folder.size() == 1 && folder.front().isEmpty() ? QString(sep) : folder.join(sep);
        const qsizetype cut = result.size() + (result == sep ? 0 : 1);
        for (const QString& path : paths) {
            result += QChar(0);
            result += path.mid(cut);
        }
    }
    if (result.size() > kOpenDialogBufferChars) {
        throw DialogBufferTooSmall();
    }
    return result;
}

QString QtFilterFromClassic(const QString& classic) {
    const QStringList parts = classic.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString caption = parts[i];
        const QString& classicPatterns = parts[i + 1];
        QStringList patterns = classicPatterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // Qt's "*.*" wants a dot in the name; the classic one matches every file.
            if (pattern == QStringLiteral("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        // Qt reads the patterns from the caption's last parentheses: replace a caption's own
        // "(pattern)" tail instead of showing the patterns twice.
        const QString tail = QLatin1Char('(') + classicPatterns + QLatin1Char(')');
        if (caption.endsWith(tail)) {
            caption.chop(tail.size());
            caption = caption.trimmed();
        }
        filters << caption + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString QtFileDialogs::OpenFiles(const QString& title, const QString& filter) {
    QFileDialog dialog(parent_, title, QString(), QtFilterFromClassic(filter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setSupportedSchemes({QStringLiteral("file")});
    QStringList paths;
    if (ExecBox(dialog) == QDialog::Accepted) {
        for (const QUrl& url : dialog.selectedUrls()) {
            // only prefixes a relative path
            paths << QDir::current().absoluteFilePath(url.toLocalFile());
        }
    }
    return ClassicOpenResult(paths);
}

QString QtFileDialogs::SaveFile(const QString& title, const QString& filter) {
    QFileDialog dialog(parent_, title, QString(), QtFilterFromClassic(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setSupportedSchemes({QStringLiteral("file")});
    if (ExecBox(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedUrls().value(0).toLocalFile();
}

QString QtFileDialogs::PickFolder(const QString& title, const QString& preselected) {
    return FolderChooser(parent_, title, preselected).Exec();
}

} // namespace fennaway
