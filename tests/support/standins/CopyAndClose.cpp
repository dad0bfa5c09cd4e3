// The window's copy and close, alone, for the clipboard scenario over session kinds: shows
// Fennaway's window on the session's platform, ticks two result rows, copies them as "Copy
// Results To Clipboard" does, writes what it copied to the file named by its first argument,
// then closes the window as its close box would, which ends the program. The copy's
// confirmation box is answered as a person would.

#include "app/MainWindow.h"
#include "platform/BoxLoop.h"
#include "ui/ListModel.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString copiedPath = QString::fromLocal8Bit(argv[1]);
    fennaway::MainWindow window(QCoreApplication::applicationDirPath());
    window.load();
    window.show();
    fennaway::ListModel& results = window.resultsModel();
    for (const auto& [tag, value] : {std::pair{"Make:", "Acme"}, {"UserComment:", "Ключ ✓ 😀"}}) {
        const int at = results.AppendRow(QString::fromUtf8(tag));
        results.SetSubItem(at, 1, QString::fromUtf8(value));
        results.SetChecked(at, true);
    }
    // The copy's confirmation box is answered as soon as it is up.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QDialog* box = fennaway::OpenBox())
            box->close();
    });
    // Once the window is up: a Wayland compositor takes a copy from a client it has seen.
    QTimer::singleShot(500, &window, [&] {
        answer.start(100);
        window.copyToClipboard();
        answer.stop();
        QFile copied(copiedPath);
        if (!copied.open(QIODevice::WriteOnly) ||
            copied.write(QGuiApplication::clipboard()->text().toUtf8()) < 0)
            std::_Exit(3);
        copied.close();
        // The compositor reads the copy as it is made; then the close.
        QTimer::singleShot(500, &window, [&] { window.close(); });
    });
    return QApplication::exec();
}
