#pragma once

#include "walk/ScannedFiles.h"

#include <functional>
#include <memory>
#include <string>

namespace fennaway::cli {

// Hears of one item and what became of it: `what` names it (a path as the rows show paths).
using FolderNotice = std::function<void(const std::string& what, const std::string& message)>;

// The path of every file that the window's folder scan would list for `folder` with the
// extension `extension` ("*" for every file), in the same order, one at a time. A failure of
// the walk, and a folder that could not be read, is passed to `failed` and the scan goes on,
// as in the window; what the scan's rules leave out that a user may have expected
// (LeftOutReason) is passed to `leftOut`. Both in the order the scan meets them.
class FolderFiles {
public:
    FolderFiles(const std::string& folder, const std::string& extension, FolderNotice failed,
                FolderNotice leftOut = {});
    ~FolderFiles();
    // The walk holds references into it.
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;
    bool Next(std::string& path);

private:
    class Host;

    // Turns a path of the walk into the one the rows show: under the folder as it was given.
    void ShowUnderGivenFolder(std::string& path) const;

    FolderNotice failed_;
    FolderNotice leftOut_;
    std::string given_;    // the folder as named, for the walk's failures
    std::string root_;     // the folder as given, for the paths handed out
    std::string absolute_; // the folder the walk lists
    std::unique_ptr<Host> host_;
    StepRunner step_;
    FolderList folders_;
    std::unique_ptr<ScannedFiles> files_; // none when the folder cannot be walked
};

} // namespace fennaway::cli
