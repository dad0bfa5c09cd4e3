#pragma once

// What both run benchmarks share: a large photo set made of links to the corpus, and a real
// main window set up as a user has it when they click "Start Extrating".

#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "support/Basics.h"
#include "ui/ListModel.h"
#include "ui/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

namespace fennaway::bench {

// `count` names in a temporary folder, cycling through the corpus photos: hard links (symbolic
// ones where the file system refuses), so the set costs no disk space.
class PhotoSet {
public:
    explicit PhotoSet(int count) {
        const QDir corpus(QStringLiteral(FENNAWAY_CORPUS_DIR));
        const QStringList names = corpus.entryList(
            {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files, QDir::Name);
        if (names.isEmpty())
            Fail(QStringLiteral("No photos in the corpus folder %1").arg(corpus.path()));
        if (!dir_.isValid())
            Fail(QStringLiteral("Cannot make a temporary folder"));
        corpusSize_ = static_cast<int>(names.size());
        paths_.reserve(count);
        for (int i = 0; i < count; ++i) {
            const QString& name = names[i % corpusSize_];
            const QByteArray from = QFile::encodeName(corpus.filePath(name));
            const QString path =
                dir_.filePath(QStringLiteral("%1-%2").arg(i, 5, 10, QLatin1Char('0')).arg(name));
            const QByteArray to = QFile::encodeName(path);
            if (::link(from.constData(), to.constData()) != 0) {
                if (::symlink(from.constData(), to.constData()) != 0)
                    Fail(QStringLiteral("Cannot link %1").arg(path));
                symbolic_ = true;
            }
            paths_.push_back(path);
        }
    }

    const QStringList& Paths() const { return paths_; }
    int CorpusSize() const { return corpusSize_; }
    const char* LinkKind() const { return symbolic_ ? "symbolic links" : "hard links"; }

private:
    QTemporaryDir dir_;
    QStringList paths_;
    int corpusSize_ = 0;
    bool symbolic_ = false;
};

// Every box is answered OK at once, the reader's error boxes too; the texts are kept to check
// that the run finished.
class OkDialogs final : public Dialogs {
public:
    MessageAnswer Message(const QString& text, const QString&, MessageButtons,
                          MessageIcon) override {
        texts.push_back(text);
        return MessageAnswer::Ok;
    }
    std::optional<QString> InputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QStringList texts;
};

// A loaded, shown main window with the skin, its settings in a temporary folder and
// `photos` in its file list. The program folder holds an empty exif.ini (IniPath()), which
// fennaway-extract is given too, so both read the same nothing.
class BenchWindow {
public:
    explicit BenchWindow(const QStringList& photos) {
        if (!settingsDir_.isValid() || !programDir_.isValid())
            Fail(QStringLiteral("Cannot make a temporary folder"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
        QDir(programDir_.path()).mkpath(QStringLiteral("x"));
        QFile::copy(QStringLiteral(FENNAWAY_SKIN_FILE),
                    programDir_.filePath(QStringLiteral("x/o.cjs")));
        if (QFile ini(IniPath()); !ini.open(QIODevice::WriteOnly))
            Fail(QStringLiteral("Cannot write %1").arg(IniPath()));

        form_ = std::make_unique<MainWindow>(programDir_.path(),
                                             Services{&dialogs_, nullptr, nullptr, &settings_});
        form_->setExitHandler([] {});
        form_->load();
        form_->show();
        for (const QString& path : photos)
            form_->fileModel().AppendRow(path);
        // Laid out and painted, as the window is by the time the user clicks.
        QApplication::processEvents();
    }

    MainWindow& Window() { return *form_; }
    QString IniPath() const { return programDir_.filePath(QStringLiteral("exif.ini")); }

    // Clicks "Start Extrating"; returns the seconds until the handler returns.
    double Run() {
        dialogs_.texts.clear();
        const auto start = Clock::now();
        form_->startRun();
        const double seconds = Seconds(Clock::now() - start);
        if (dialogs_.texts.isEmpty() || dialogs_.texts.back() != QStringLiteral("Done."))
            Fail(QStringLiteral("The run did not end with \"Done.\""));
        return seconds;
    }

    // Error boxes shown by the last run (for photos the reader rejects).
    qsizetype ErrorBoxes() const { return dialogs_.texts.size() - 1; }

private:
    QTemporaryDir settingsDir_;
    QTemporaryDir programDir_;
    OkDialogs dialogs_;
    Settings settings_;
    std::unique_ptr<MainWindow> form_;
};

} // namespace fennaway::bench
