#pragma once

#include <QString>

#include <memory>

class QAbstractFileIconProvider;
class QFileDialog;
class QWidget;

namespace fennaway {

// Qt's own folder chooser as "Add All File(s) In Folder" shows it. Its list is drawn from the
// names and kinds of the entries alone: guessing a type from a file's first bytes would block
// on a pipe or on /proc/kmsg until someone writes to it, and the window with it.
class FolderChooser {
public:
    FolderChooser(QWidget* parent, const QString& title, const QString& preselected);
    ~FolderChooser();
    FolderChooser(const FolderChooser&) = delete;
    FolderChooser& operator=(const FolderChooser&) = delete;

    QFileDialog& Dialog() { return *dialog_; }
    // Runs the dialog modally: the chosen folder, or "" when cancelled.
    QString Exec();

private:
    // Declared first so that it outlives the dialog's model, which calls it.
    std::unique_ptr<QAbstractFileIconProvider> icons_;
    std::unique_ptr<QFileDialog> dialog_;
};

} // namespace fennaway
