/*
 * Builds the results list's context menu and carries out its commands: ticking all rows, rows
 * sharing a row's first cell, or one photo's rows, and opening a photo or its folder. Each command
 * does nothing while the window is busy, and Fill disables every item then too. When an item is
 * chosen, its handler finds the row again through a persistent index, so each command acts on the
 * row's position at that moment.
 */
#include "results/ResultsMenu.h"

#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/posix/FileAttributes.h"
#include "results/PhotoRows.h"
#include "ui/FeatureContext.h"
#include "ui/ListModel.h"
#include "ui/WindowSurface.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace fennaway {
namespace {

// A text shown as it stands: "&" would otherwise mark a shortcut letter.
QString Literal(QString text) {
    // For example, "R&D" becomes "R&&D", which the menu shows as "R&D".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ResultsMenu::ResultsMenu(const FeatureContext& context, ListModel& results)
    : results_(results), window_(context.window), shell_(context.shell), dialogs_(context.dialogs),
      appTitle_(context.appTitle) {}

void ResultsMenu::TickAll() {
    if (!window_.IsBusy())
        results_.SetCheckedRange(0, results_.Size() - 1, true);
}

void ResultsMenu::UntickAll() {
    if (!window_.IsBusy())
        results_.SetCheckedRange(0, results_.Size() - 1, false);
}

void ResultsMenu::TickRowsNamed(int row) {
    TickRowsNamed(row, true);
}

void ResultsMenu::UntickRowsNamed(int row) {
    TickRowsNamed(row, false);
}

void ResultsMenu::TickRowsNamed(int row, bool checked) {
    if (window_.IsBusy() || row < 0 || row >= results_.Size())
        return;
    // The row's first cell goes to SetCheckedWhereText. An empty first cell changes nothing.
    const std::string tag(results_.CellUtf8(row, 0));
    if (!tag.empty())
        results_.SetCheckedWhereText(tag, checked);
}

void ResultsMenu::TickPhotoRows(int row) {
    if (window_.IsBusy())
        return;
    if (const auto photo = PhotoRowsAt(results_, row))
        results_.SetCheckedRange(photo->fileRow, photo->lastRow, true);
}

QString ResultsMenu::ExistingPhoto(int row) const {
    const auto photo = PhotoRowsAt(results_, row);
    // The file is checked when the command runs, not when the menu opened, so a photo removed in
    // between is not opened. An empty string means there is no photo to act on.
    return photo && IsExistingFile(photo->path.toStdString()) ? photo->path : QString();
}

void ResultsMenu::OpenPhoto(int row) {
    if (window_.IsBusy())
        return;
    if (const QString path = ExistingPhoto(row); !path.isEmpty())
        shell_.OpenFile(path, [this] { ReportNoLauncher(); });
}

void ResultsMenu::ShowInFolder(int row) {
    if (window_.IsBusy())
        return;
    if (const QString path = ExistingPhoto(row); !path.isEmpty())
        shell_.ShowInFolder(path, [this] { ReportNoLauncher(); });
}

void ResultsMenu::ReportNoLauncher() {
    dialogs_.Message(QStringLiteral("No program to open it is installed (xdg-open was not found)."),
                     appTitle_, MessageButtons::Ok, MessageIcon::None);
}

void ResultsMenu::Fill(QMenu& menu, int row) {
    // Clears actions left from an earlier fill, so the same QMenu can be filled again.
    menu.clear();
    const bool idle = !window_.IsBusy();
    const bool onRow = row >= 0 && row < results_.Size();
    // The row is held by reference: the list may change between the menu's opening and the
    // choice, and a handler then acts on the row where it stands now, or not at all.
    const QPersistentModelIndex ref = onRow ? results_.RowRef(row) : QPersistentModelIndex();
    const auto add = [&](const QString& text, const QString& name, bool enabled,
                         std::function<void(int)> handler) {
        QAction* action = menu.addAction(text);
        action->setObjectName(name);
        action->setEnabled(idle && enabled);
        // The connection's context is the menu, so the handlers are disconnected when it is
        // destroyed. A row removed since opening makes PositionOf return -1, and the handler is
        // skipped. With no row at all, handlers get -1, and the row commands reject -1 themselves.
        QObject::connect(action, &QAction::triggered, &menu, [ref, onRow, handler] {
            const int at = onRow ? ListModel::PositionOf(ref) : -1;
            if (!onRow || at >= 0)
                handler(at);
        });
    };
    const bool hasRows = results_.Size() > 0;
    add(QStringLiteral("&Tick All"), QStringLiteral("TickAll"), hasRows,
        [this](int) { TickAll(); });
    add(QStringLiteral("&Untick All"), QStringLiteral("UntickAll"), hasRows,
        [this](int) { UntickAll(); });
    const QString tag = onRow ? results_.Text(row) : QString();
    if (!tag.isEmpty()) {
        menu.addSeparator();
        add(QStringLiteral("Tick Rows &Named \"%1\"").arg(Literal(tag)),
            QStringLiteral("TickRowsNamed"), true, [this](int at) { TickRowsNamed(at); });
        add(QStringLiteral("Untick Rows Na&med \"%1\"").arg(Literal(tag)),
            QStringLiteral("UntickRowsNamed"), true, [this](int at) { UntickRowsNamed(at); });
    }
    menu.addSeparator();
    const auto photo = onRow ? PhotoRowsAt(results_, row) : std::nullopt;
    add(QStringLiteral("Tick This &Photo's Rows"), QStringLiteral("TickPhotoRows"),
        photo.has_value(), [this](int at) { TickPhotoRows(at); });
    menu.addSeparator();
    // The same test that ExistingPhoto repeats when the command runs. Here it only enables the
    // items.
    const bool exists = photo && IsExistingFile(photo->path.toStdString());
    add(QStringLiteral("&Open Photo"), QStringLiteral("OpenPhoto"), exists,
        [this](int at) { OpenPhoto(at); });
    add(QStringLiteral("Show in &Folder"), QStringLiteral("ShowInFolder"), exists,
        [this](int at) { ShowInFolder(at); });
}

} // namespace fennaway
