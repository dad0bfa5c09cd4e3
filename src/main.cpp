#include "app/MainWindow.h"
#include "platform/QtTranslations.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fennaway"));
    // Names the desktop entry, so that a Wayland compositor matches the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.ardentine.Fennaway"));
    fennaway::InstallQtTranslations(QLocale());
    fennaway::MainWindow window(QCoreApplication::applicationDirPath());
    window.load();
    window.show();
    return QApplication::exec();
}
