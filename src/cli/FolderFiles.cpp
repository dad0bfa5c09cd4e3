#include "cli/FolderFiles.h"

#include "exif/TextDecoding.h"
#include "shared/Wildcard.h"
#include "walk/ScannedFiles.h"

#include <exception>
#include <filesystem>

namespace fennaway::cli {
namespace {

// A command line has no event loop to yield to and no window to close.
class CommandScanHost final : public ScanHost {
public:
    explicit CommandScanHost(const std::function<void(const std::string&)>& failed)
        : failed_(failed) {}
    void Yield() override {}
    bool Stopped() const override { return false; }
    void ReportFailure(const std::string& location, int step,
                       const std::string& description) override {
        failed_(location + "line " + std::to_string(step) + ": " + description);
    }

private:
    const std::function<void(const std::string&)>& failed_;
};

const std::string kLocation = "fennaway-extract -r ";

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder as the window's picker hands it back: absolute, without "." or ".." steps.
std::string AbsoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder.front() == '/')
        return folder;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return ec ? folder : WithoutTrailingSeparators(absolute.lexically_normal().string());
}

bool IsUtf8(const std::string& text) {
    return exif::IsValidUtf8(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace

void ForEachFileInTree(const std::string& folder, const std::string& extension,
                       const std::function<void(const std::string& path)>& take,
                       const std::function<void(const std::string& failure)>& failed) {
    // The window's picker hands back a folder without a trailing separator.
    const std::string root = WithoutTrailingSeparators(folder);
    // The walk runs where the window's would, so the 260-character limit counts the same
    // characters; the rows keep the folder as it was given.
    const std::string absolute = AbsoluteFolder(root);
    if (!IsUtf8(absolute)) {
        // Paths are held as text: the walk would look for another folder and find nothing.
        failed("the folder's path is not valid UTF-8, so its files cannot be listed");
        return;
    }
    CommandScanHost host(failed);
    const FolderList folders = FolderTree(absolute, host);
    const StepRunner step = [&host](int number, const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            host.ReportFailure(kLocation, number, e.what());
        }
    };
    ForEachScannedFile(folders, ExtensionPattern(extension), step, host,
                       [&](const std::string& path) {
                           if (absolute != root && path.starts_with(absolute))
                               take(root + path.substr(absolute.size()));
                           else
                               take(path);
                       });
}

} // namespace fennaway::cli
