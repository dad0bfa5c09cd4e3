#include "app/MainWindow.h"

#include "filelist/DropFiles.h"
#include "filelist/WindowScanHost.h"
#include "ui/CursorImage.h"
#include "ui/ListModel.h"
#include "ui/ReportListView.h"
#include "ui/RowDrag.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

// The file list's gestures: removing rows, moving them by dragging, and drops from elsewhere.

namespace fennaway {

// Returns true when the list must not see the event.
bool MainWindow::forwardFileListEvent(QObject* watched, QEvent* event) {
    if (watched == fileList_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            fileListKeyPressed(key->key(), key->modifiers());
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        fileListPressed();
        return false;
    case QEvent::MouseButtonDblClick:
        // The second press of a double-click; the list has nothing of its own to do with it.
        fileListPressed();
        fileListDoubleClicked();
        return true;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        fileListMouseMoved(mouse->buttons(), mouse->modifiers(), mouse->position().toPoint());
        return false;
    }
    case QEvent::MouseButtonRelease:
        fileListReleased();
        return false;
    default:
        return false;
    }
}

// The file list shows its own pointer, except that the hourglass shows there too while busy.
void MainWindow::applyFileListPointer() {
    if (pointer_ == PointerState::Busy)
        fileList_->setCursor(Qt::WaitCursor);
    else
        fileList_->setCursor(fileListPointer_.value_or(QCursor(Qt::ArrowCursor)));
}

void MainWindow::fileListPressed() {
    isDraggingRow_ = true;
}

void MainWindow::fileListRowPressed(const QModelIndex& /*row*/) {
    // An icon names no hotspot: the drag image points from its top-left corner. Without a
    // readable drag.ico the arrow stays; the rest of the preparation does not depend on it.
    if (auto image = LoadCursorFile(programFolder_ + QStringLiteral("/drag.ico"), QPoint(0, 0))) {
        fileListPointer_ = std::move(*image);
        applyFileListPointer();
    }
    fileList_->setDragEnabled(false); // the list never starts a drag of its rows
    const int selected = fileList_->SelectedRow();
    draggedRow_ = selected >= 0 ? fileModel_->RowRef(selected) : QPersistentModelIndex();
}

void MainWindow::fileListMouseMoved(Qt::MouseButtons /*buttons*/,
                                    Qt::KeyboardModifiers /*modifiers*/, QPoint position) {
    pointerOverWindow();
    if (!isDraggingRow_)
        return;
    // The view maps a point above or below its viewport to rows the user cannot see there.
    const QModelIndex hit = fileList_->viewport()->rect().contains(position)
                                ? fileList_->indexAt(position)
                                : QModelIndex();
    hoverRow_ = hit.isValid() ? fileModel_->RowRef(hit.row()) : QPersistentModelIndex();
    if (hoverRow_.isValid()) {
        const DragScroll bands =
            DragScrollBands(position.y(), fileList_->viewport()->height(), fileList_->RowHeight());
        const RowDragStep step = DragRowOver(*fileModel_, draggedRow_, hoverRow_.row(), bands);
        if (step.selectRow >= 0)
            fileList_->SelectRow(step.selectRow);
        if (step.revealRow >= 0)
            fileList_->RevealRow(step.revealRow);
    }
    hoverRow_ = QPersistentModelIndex();
}

void MainWindow::fileListReleased() {
    isDraggingRow_ = false;
    fileListPointer_.reset();
    applyFileListPointer();
}

void MainWindow::fileListDoubleClicked() {
    removeSelectedFile();
}

void MainWindow::fileListKeyPressed(int key, Qt::KeyboardModifiers /*modifiers*/) {
    if (key == Qt::Key_Delete) // whatever modifiers are held
        removeSelectedFile();
}

// Never under a running loop (the window is busy then), and the row count stays.
void MainWindow::removeSelectedFile() {
    if (IsBusy() || fileModel_->Size() == 0)
        return;
    const int selected = fileList_->SelectedRow();
    if (selected < 0)
        return;
    fileModel_->RemoveRow(selected);
    // The row that took its place is selected, so Delete held down goes on down the list.
    if (fileModel_->Size() > 0)
        fileList_->SelectRow(std::min(selected, fileModel_->Size() - 1));
}

void MainWindow::fileListDragOver(const QMimeData& data, Qt::DropAction& effect) {
    if (!OffersFileList(data))
        effect = Qt::IgnoreAction;
}

void MainWindow::fileListDrop(const QMimeData& data) {
    addDroppedPaths(DroppedPaths(data));
}

void MainWindow::openPaths(const std::vector<std::string>& paths) {
    QStringList dropped;
    dropped.reserve(static_cast<qsizetype>(paths.size()));
    for (const std::string& path : paths)
        dropped << QString::fromStdString(path);
    addDroppedPaths(dropped);
}

void MainWindow::addDroppedPaths(const QStringList& paths) {
    // Not a guarded operation: whatever fails here must neither end the program nor touch the
    // lists beyond the rows already appended.
    try {
        WindowScanHost host(*this, *errorBox_);
        DropOnFileList(paths, *fileModel_, host);
    } catch (...) {
    }
}

} // namespace fennaway
