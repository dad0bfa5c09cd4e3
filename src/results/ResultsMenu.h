#pragma once

#include <QPersistentModelIndex>
#include <QString>

class QMenu;

namespace fennaway {

struct FeatureContext;
class Dialogs;
class ListModel;
class Shell;
class WindowSurface;

// The results list's context menu. The handlers are plain methods (row positions 0-based)
// that the menu's entries call; each does nothing while the window is busy (a run, a scan
// or an export), the guard "Clear List" has, or when its row is gone.
class ResultsMenu {
public:
    ResultsMenu(const FeatureContext& context, ListModel& results);

    void TickAll();
    void UntickAll();
    // Every row whose Tag cell equals that of `row`.
    void TickRowsNamed(int row);
    void UntickRowsNamed(int row);
    void TickPhotoRows(int row);
    void OpenPhoto(int row);
    void ShowInFolder(int row);

    // Empties `menu` and fills it with the entries for `row` (-1: no row under the pointer),
    // their states as they stand now.
    void Fill(QMenu& menu, int row);

private:
    void TickRowsNamed(int row, bool checked);
    // The photo's path when its file still exists, else empty.
    QString ExistingPhoto(int row) const;
    // The box for a photo that nothing can open: no launcher is installed.
    void ReportNoLauncher();

    ListModel& results_;
    const WindowSurface& window_;
    Shell& shell_;
    Dialogs& dialogs_;
    QString appTitle_;
};

} // namespace fennaway
