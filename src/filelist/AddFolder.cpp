/*
 * Runs "Add All File(s) In Folder": asks for an extension, then a folder, remembers both in the
 * settings, and scans the folder and its sub-folders on a scan thread while this thread waits in
 * the event loop. Each action is a numbered step of a GuardedOperation reporting to
 * kAddFolderLocation. The rows found are appended as one block only when the scan ended without
 * the window stopping; cancelling either prompt ends the command before anything is scanned.
 */
#include "filelist/AddFolder.h"

#include "filelist/AddFolderStep.h"
#include "filelist/ScanThread.h"
#include "filelist/WindowScanHost.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "shared/Wildcard.h"
#include "ui/ErrorLocations.h"
#include "ui/FeatureContext.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"
#include "ui/Settings.h"
#include "walk/ScannedFiles.h"

namespace fennaway {

QString BrowseForFolder(FileDialogs& fileDialogs, const QString& title,
                        const QString& preselected) {
    return fileDialogs.PickFolder(title, preselected);
}

void AddAllFilesInFolder(const FeatureContext& context, ListModel& fileList) {
    Dialogs& dialogs = context.dialogs;
    FileDialogs& fileDialogs = context.fileDialogs;
    Settings& settings = context.settings;
    ErrorReporter& reporter = context.reporter;
    WindowSurface& window = context.window;
    const QString& appTitle = context.appTitle;
    GuardedOperation<AddFolderStep> op(reporter, kAddFolderLocation);

    QString extension;
    // The prompt opens on the stored extension; a cancelled prompt gives an empty string, which
    // ends the command.
    op.Step(AddFolderStep::AskExtension, [&] {
        extension = dialogs
                        .InputText(QStringLiteral("Enter file extension to load:\r\r(* for all "
                                                  "files, txt for all txt files, doc for all doc "
                                                  "files, etc.)"),
                                   appTitle, settings.Extension())
                        .value_or(QString());
        // Stored at once, so it is the next default even when the folder picker is cancelled.
        if (!extension.isEmpty())
            settings.SetExtension(extension);
    });
    if (extension.isEmpty())
        return;
    op.Step(AddFolderStep::StoreExtension, [&] { settings.SetExtension(extension); });

    QString folder;
    op.Step(AddFolderStep::PickFolder, [&] {
        folder = BrowseForFolder(fileDialogs, QStringLiteral("Please select folder:"),
                                 settings.LastFolder());
    });
    if (folder.isEmpty())
        return;
    QString lastFolder;
    // The chosen folder becomes the picker's starting point next time.
    op.Step(AddFolderStep::RememberFolder, [&] { lastFolder = folder; });
    op.Step(AddFolderStep::StoreLastFolder, [&] { settings.SetLastFolder(lastFolder); });

    // The busy pointer is taken and released as steps of their own, around the scan and the
    // append.
    BusyPointerHold busy(window);
    op.Step(AddFolderStep::ShowBusy, [&] { busy.Take(); });
    WindowScanHost host(window, reporter);
    // The walk and the listing run on a thread of their own while this one waits in the event
    // loop; their rows land as one block when they end, after any row another source added
    // meanwhile.
    std::optional<RowBlock> rows;
    // A failed listing step arrives here on this thread with its own number; rethrowing it inside
    // op.Step reports it under that number, as if it had failed here.
    op.Step(AddFolderStep::ScanFolders, [&] {
        rows = ScanWhileWaiting(folder.toStdString(), ExtensionPattern(extension.toStdString()),
                                host, [&](AddFolderStep step, std::exception_ptr failure) {
                                    op.Step(step, [&] { std::rethrow_exception(failure); });
                                });
    });
    // A stopped host means the window closed during the scan; nothing is appended, and the empty
    // result is treated alike.
    if (host.Stopped() || !rows)
        return;
    op.Step(AddFolderStep::AddFiles, [&] { fileList.AppendRows(std::move(*rows)); });
    op.Step(AddFolderStep::ShowIdle, [&] { busy.Release(); });
}

} // namespace fennaway
