#pragma once

class QLocale;
class QTranslator;

namespace fennaway {

// Installs Qt's own translations (the standard buttons Yes, No, Open, Cancel, the file
// dialogs) for `locale` from Qt's translations folder. The program's own texts are not
// translated. Returns the installed translator, owned by the application, or null when
// Qt has no translation for that locale.
QTranslator* InstallQtTranslations(const QLocale& locale);

} // namespace fennaway
