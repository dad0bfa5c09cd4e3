#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

class QWidget;

namespace fennaway {

// The open dialog's result did not fit its 30000-character buffer (code 20476).
class DialogBufferTooSmall : public std::runtime_error {
public:
    DialogBufferTooSmall() : std::runtime_error("The file name buffer is too small.") {}
    static constexpr int kCode = 20476;
};

inline constexpr int kOpenDialogBufferChars = 30000;

// The classic open-dialog result for `paths` (absolute paths): "" for none, the path itself
// for one, else the folder all of them share, NUL, and each path relative to that folder,
// separated by NUL, so that folder + "/" + name is the path again ("/" + "/" + name for the
// root, which the slash repair makes single).
// Throws DialogBufferTooSmall when the result is longer than the buffer.
QString ClassicOpenResult(const QStringList& paths);

// The classic filter "Caption|pattern|Caption|p1;p2|" in Qt's "Caption (p1 p2);;..." form.
// "*.*" becomes "*", and a caption that ends with its own "(pattern)" is not given it twice.
QString QtFilterFromClassic(const QString& classic);

// Open, save and folder dialogs.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Multiple selection; the classic result ("" when cancelled). May throw DialogBufferTooSmall.
    virtual QString OpenFiles(const QString& title, const QString& filter) = 0;
    // One full path, or "" when cancelled.
    virtual QString SaveFile(const QString& title, const QString& filter) = 0;
    // A folder, or "" when cancelled.
    virtual QString PickFolder(const QString& title, const QString& preselected) = 0;
};

// QFileDialog; `filter` uses the classic "Caption|pattern|" form.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
    QString OpenFiles(const QString& title, const QString& filter) override;
    QString SaveFile(const QString& title, const QString& filter) override;
    QString PickFolder(const QString& title, const QString& preselected) override;

private:
    QWidget* parent_;
};

} // namespace fennaway
