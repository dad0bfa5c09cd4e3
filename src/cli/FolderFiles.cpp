#include "cli/FolderFiles.h"

#include "shared/PathNames.h"
#include "shared/Utf8.h"
#include "shared/Wildcard.h"
#include "walk/ScannedFiles.h"

#include <exception>
#include <filesystem>

namespace fennaway::cli {
namespace {

const std::string kLocation = "fennaway-extract -r ";

// The folder as the window's picker hands it back: absolute, without "." or ".." steps.
std::string AbsoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder.front() == '/')
        return folder;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return ec ? folder
              : std::string(WithoutTrailingSeparators(absolute.lexically_normal().string()));
}

} // namespace

// A command line has no event loop to yield to and no window to close.
class FolderFiles::Host final : public ScanHost {
public:
    explicit Host(const std::function<void(const std::string&)>& failed) : failed_(failed) {}
    void Yield() override {}
    bool Stopped() const override { return false; }
    void ReportFailure(const std::string& location, int step,
                       const std::string& description) override {
        failed_(location + "line " + std::to_string(step) + ": " + description);
    }

private:
    const std::function<void(const std::string&)>& failed_;
};

FolderFiles::FolderFiles(const std::string& folder, const std::string& extension,
                         std::function<void(const std::string& failure)> failed)
    : failed_(std::move(failed)),
      // The window's picker hands back a folder without a trailing separator.
      root_(WithoutTrailingSeparators(folder)),
      // The walk runs where the window's would, so the 260-character limit counts the same
      // characters; the rows keep the folder as it was given.
      absolute_(AbsoluteFolder(root_)), host_(std::make_unique<Host>(failed_)) {
    if (!IsValidUtf8(absolute_)) {
        // Paths are held as text: the walk would look for another folder and find nothing.
        failed_("the folder's path is not valid UTF-8, so its files cannot be listed");
        return;
    }
    step_ = [host = host_.get()](int number, const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            host->ReportFailure(kLocation, number, e.what());
        }
    };
    folders_ = FolderTree(absolute_, *host_);
    files_ = std::make_unique<ScannedFiles>(folders_, ExtensionPattern(extension), step_, *host_);
}

FolderFiles::~FolderFiles() = default;

bool FolderFiles::Next(std::string& path) {
    if (!files_ || !files_->Next(path))
        return false;
    if (absolute_ != root_ && path.starts_with(absolute_))
        path = root_ + path.substr(absolute_.size());
    return true;
}

} // namespace fennaway::cli
