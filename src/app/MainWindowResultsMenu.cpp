#include "app/MainWindow.h"

#include "results/ResultsMenu.h"
#include "ui/ReportListView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

// The results list's context menu: from a right-click or from the keyboard.

namespace fennaway {

// Returns true when the list must not see the event.
bool MainWindow::forwardResultsListEvent(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() == QContextMenuEvent::Mouse && watched == resultsList_->viewport())
            resultsMenuRequested(request->pos());
        else
            resultsMenuKeyPressed();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == resultsList_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
            (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
            resultsMenuKeyPressed();
            return true;
        }
    }
    return false;
}

void MainWindow::resultsMenuRequested(QPoint position) {
    popUpResultsMenu(resultsList_->indexAt(position).row(), position);
}

// The menu opens below the current row, or at the list's corner when there is none.
void MainWindow::resultsMenuKeyPressed() {
    const QModelIndex current = resultsList_->currentIndex();
    if (current.isValid()) {
        resultsList_->RevealRow(current.row());
        popUpResultsMenu(current.row(), resultsList_->visualRect(current).bottomLeft());
    } else {
        popUpResultsMenu(-1, QPoint(0, 0));
    }
}

// Shown without waiting for the choice: a run that yields to the event loop would otherwise
// stand still while the menu is open.
void MainWindow::popUpResultsMenu(int row, QPoint viewportPosition) {
    resultsMenuHandlers_->Fill(*resultsMenu_, row);
    resultsMenu_->popup(resultsList_->viewport()->mapToGlobal(viewportPosition));
}

} // namespace fennaway
