#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace fennaway {

QString ClassicOpenResult(const QStringList& paths) {
    QString result;
    if (paths.size() == 1) {
        result = paths.front();
    } else if (paths.size() > 1) {
        // The folder comes without a trailing separator, except for the root itself.
        const QString& first = paths.front();
        const qsizetype cut = first.lastIndexOf(QLatin1Char('/'));
        result = cut <= 0 ? QStringLiteral("/") : first.left(cut);
        for (const QString& path : paths) {
            result += QChar(0);
            result += path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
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
    const QStringList paths =
        QFileDialog::getOpenFileNames(parent_, title, QString(), QtFilterFromClassic(filter));
    return ClassicOpenResult(paths);
}

QString QtFileDialogs::SaveFile(const QString& title, const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, title, QString(), QtFilterFromClassic(filter));
}

QString QtFileDialogs::PickFolder(const QString& title, const QString& preselected) {
    return QFileDialog::getExistingDirectory(parent_, title, preselected,
                                             QFileDialog::ShowDirsOnly);
}

} // namespace fennaway
