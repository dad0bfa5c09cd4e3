#include "cli/FolderFiles.h"

#include "filelist/ScannedFiles.h"

#include <exception>

namespace fennaway::cli {
namespace {

// A command line has no event loop to yield to and no window to close.
class CommandScanHost final : public ScanHost {
public:
    explicit CommandScanHost(const std::function<void(const std::string&)>& failed)
        : failed_(failed) {}
    void Yield() override {}
    bool Stopped() const override { return false; }
    void ReportFailure(const QString& location, int step, const QString& description) override {
        failed_(
            QStringLiteral("%1line %2: %3").arg(location).arg(step).arg(description).toStdString());
    }

private:
    const std::function<void(const std::string&)>& failed_;
};

const QString kLocation = QStringLiteral("fennaway-extract -r ");

} // namespace

void ForEachFileInTree(const std::string& folder, const std::string& extension,
                       const std::function<void(const std::string& path)>& take,
                       const std::function<void(const std::string& failure)>& failed) {
    // The window's picker hands back a folder without a trailing separator.
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    CommandScanHost host(failed);
    const FolderList folders = FolderTree(QString::fromStdString(root), host);
    const StepRunner step = [&host](int number, const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            host.ReportFailure(kLocation, number, QString::fromStdString(e.what()));
        }
    };
    ForEachScannedFile(folders, QStringLiteral("*.") + QString::fromStdString(extension), step,
                       host, [&](const QString& path) { take(path.toStdString()); });
}

} // namespace fennaway::cli
