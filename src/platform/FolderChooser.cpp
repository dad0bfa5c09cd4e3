#include "platform/FolderChooser.h"

#include "platform/BoxLoop.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace fennaway {
namespace {

// Qt's providers guess a file's icon and type from its first bytes when the name leaves them
// open; this one decides by kind and name only.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& info) const override {
        // Anything but a regular file is typed without being opened.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType byName =
            mimeTypes_.mimeTypesForFileName(info.fileName())
                .value(0, mimeTypes_.mimeTypeForName(QStringLiteral("application/octet-stream")));
        return byName.comment().isEmpty() ? byName.name() : byName.comment();
    }

private:
    QMimeDatabase mimeTypes_;
};

} // namespace

FolderChooser::FolderChooser(QWidget* parent, const QString& title, const QString& preselected)
    : icons_(std::make_unique<NameOnlyIconProvider>()),
      dialog_(std::make_unique<QFileDialog>(parent, title, preselected)) {
    dialog_->setIconProvider(icons_.get());
    dialog_->setFileMode(QFileDialog::Directory);
    dialog_->setOption(QFileDialog::ShowDirsOnly);
    dialog_->setSupportedSchemes({QStringLiteral("file")});
}

FolderChooser::~FolderChooser() = default;

QString FolderChooser::Exec() {
    if (ExecBox(*dialog_) != QDialog::Accepted)
        return {};
    return dialog_->selectedUrls().value(0).toLocalFile();
}

} // namespace fennaway
