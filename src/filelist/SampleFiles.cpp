/*
 * Keeps a scrambled list of the Samples folder's files in the "Snapshot" setting and loads it back
 * into the file list. RecordSampleList lists the folder, joins full paths with '|' and scrambles
 * them; LoadSampleFiles unscrambles the setting, appends each recorded path that still exists and
 * is not listed yet, then asks whether to open the Samples folder. Scrambling and unscrambling
 * yield to the event loop as they work.
 */
#include "filelist/SampleFiles.h"

#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Yield.h"
#include "platform/posix/FileAttributes.h"
#include "shared/Scramble.h"
#include "shared/Wildcard.h"
#include "ui/FeatureContext.h"
#include "ui/ListModel.h"
#include "ui/Settings.h"
#include "walk/FolderListing.h"

#include <QDir>

namespace fennaway {
namespace {

QString SamplesFolder(const QString& programFolder) {
    return programFolder + QDir::separator() + QStringLiteral("Samples");
}

} // namespace

// One stored character per UTF-8 byte of the plain text, each U+0001..U+00FF.
QString ScrambleSampleList(const QString& plain) {
    // The text is scrambled as UTF-8 bytes and each resulting byte becomes one Latin-1 character,
    // so the stored string has one character per byte.
    const QByteArray bytes = plain.toUtf8();
    const std::string out = ScrambleText(std::string_view(bytes.constData(), bytes.size()),
                                         kScrambleKey, [] { YieldToEventLoop(); });
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString UnscrambleSampleList(const QString& stored) {
    // toLatin1 gives back exactly the stored bytes, since each character is below U+0100; they are
    // unscrambled and read as UTF-8.
    const QByteArray bytes = stored.toLatin1();
    const std::string out = UnscrambleText(std::string_view(bytes.constData(), bytes.size()),
                                           kScrambleKey, [] { YieldToEventLoop(); });
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

void RecordSampleList(const QString& programFolder, Settings& settings) {
    const QString folder = SamplesFolder(programFolder);
    QStringList paths;
    for (const std::string& name :
         ListFilesInFolder(folder.toStdString(), std::string(kEveryNamePattern)))
        paths << folder + QDir::separator() + QString::fromStdString(name);
    settings.SetSnapshot(ScrambleSampleList(paths.join(QLatin1Char('|'))));
}

// Every row is compared even after a match; once found is true it stays true.
bool ListContainsText(const ListModel& list, const QString& text) {
    bool found = false;
    for (int row = 0; row < list.Size(); ++row)
        found = list.Text(row) == text || found;
    return found;
}

void LoadSampleFiles(const FeatureContext& context, ListModel& fileList) {
    const QString& programFolder = context.programFolder;
    Dialogs& dialogs = context.dialogs;
    const QString& appTitle = context.appTitle;
    // An empty or unset snapshot gives an empty list, so nothing is appended, but the question
    // below is still asked.
    const QString plain = UnscrambleSampleList(context.settings.Snapshot());
    if (!plain.isEmpty()) {
        for (const QString& path : plain.split(QLatin1Char('|'))) {
            // A path recorded twice is appended only once, since on its second turn the list
            // already holds it.
            if (FileExists(path.toStdString()) && !ListContainsText(fileList, path))
                fileList.AppendRow(path);
        }
    }
    // Asked after every load, whether or not any sample was appended.
    const MessageAnswer answer = dialogs.Message(
        QStringLiteral("Would you like this software to open the folder where these sample files "
                       "are stored (so that you can view them before working with them)?"),
        appTitle, MessageButtons::YesNo, MessageIcon::None);
    if (answer == MessageAnswer::Yes)
        context.shell.OpenFolder(SamplesFolder(programFolder) + QDir::separator());
}

} // namespace fennaway
