/*
 * Loads Qt's qtbase catalogue for a locale and installs it for the whole application. The
 * translator is kept only when both steps succeed.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace fennaway {

QTranslator* InstallQtTranslations(const QLocale& locale) {
    // Parented to the application, which then owns it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace fennaway
