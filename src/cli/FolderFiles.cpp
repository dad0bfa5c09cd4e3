#include "cli/FolderFiles.h"

#include "shared/ErrorLocations.h"
#include "shared/PathNames.h"
#include "shared/Utf8.h"
#include "shared/Wildcard.h"
#include "walk/ScannedFiles.h"
#include "walk/SkipRules.h"

#include <cstring>
#include <exception>
#include <filesystem>

namespace fennaway::cli {
namespace {

// The folder as the window's picker hands it back: absolute, without "." or ".." steps.
std::string AbsoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder.front() == '/')
        return folder;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return ec ? folder
              : std::string(WithoutTrailingSeparators(absolute.lexically_normal().string()));
}

// Why an item was left out, after its path on standard error.
std::string LeftOutMessage(const LeftOutItem& item) {
    switch (item.reason) {
    case LeftOutReason::FileNameNotUtf8:
        return "file left out: its name is not valid UTF-8";
    case LeftOutReason::UnsafeFolderName:
        return "folder left out: its name holds control characters, \"?\" or bytes that are "
               "not UTF-8";
    case LeftOutReason::AtPathLimit:
        return "sub-folders left out: its path reaches " + std::to_string(kPathLimit) +
               " characters";
    case LeftOutReason::FolderNotReadable:
        return std::string("folder not read: ") + std::strerror(item.error);
    }
    return {};
}

} // namespace

// A command line has no event loop to yield to and no window to close.
class FolderFiles::Host final : public ScanHost {
public:
    explicit Host(FolderFiles& files) : files_(files) {}
    void Yield() override {}
    bool Stopped() const override { return false; }
    void ReportFailure(const std::string& location, int step,
                       const std::string& description) override {
        files_.failed_(files_.given_,
                       location + "line " + std::to_string(step) + ": " + description);
    }
    void LeftOut(const LeftOutItem& item) override {
        // A folder that could not be read is an error, as it is to find; the rest are rules.
        const FolderNotice& notice =
            item.reason == LeftOutReason::FolderNotReadable ? files_.failed_ : files_.leftOut_;
        if (!notice)
            return;
        // A folder's path is the walk's, separators doubled where it began at the root.
        std::string path = item.path.ends_with('/')
                               ? FixPathSlashes(WithoutTrailingSeparators(item.path))
                               : item.path;
        files_.ShowUnderGivenFolder(path);
        notice(path, LeftOutMessage(item));
    }

private:
    FolderFiles& files_;
};

FolderFiles::FolderFiles(const std::string& folder, const std::string& extension,
                         FolderNotice failed, FolderNotice leftOut)
    : failed_(std::move(failed)), leftOut_(std::move(leftOut)), given_(folder),
      // The window's picker hands back a folder without a trailing separator.
      root_(WithoutTrailingSeparators(folder)),
      // The walk runs where the window's would, so the 260-character limit counts the same
      // characters; the rows keep the folder as it was given.
      absolute_(AbsoluteFolder(root_)), host_(std::make_unique<Host>(*this)) {
    if (!IsValidUtf8(absolute_)) {
        // Paths are held as text: the walk would look for another folder and find nothing.
        failed_(given_, "the folder's path is not valid UTF-8, so its files cannot be listed");
        return;
    }
    step_ = [host = host_.get()](AddFolderStep step, const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            host->ReportFailure(kRecursiveListingLocation, static_cast<int>(step), e.what());
        }
    };
    const std::string pattern = ExtensionPattern(extension);
    folders_ = FolderTree(absolute_, *host_, pattern);
    files_ = std::make_unique<ScannedFiles>(folders_, pattern, step_, *host_);
}

FolderFiles::~FolderFiles() = default;

bool FolderFiles::Next(std::string& path) {
    if (!files_ || !files_->Next(path))
        return false;
    ShowUnderGivenFolder(path);
    return true;
}

void FolderFiles::ShowUnderGivenFolder(std::string& path) const {
    if (absolute_ != root_ && path.starts_with(absolute_))
        path = root_ + path.substr(absolute_.size());
}

} // namespace fennaway::cli
