#pragma once

#include "walk/ScannedFiles.h"

#include <functional>
#include <memory>
#include <string>

namespace fennaway::cli {

// The path of every file that the window's folder scan would list for `folder` with the
// extension `extension` ("*" for every file), in the same order, one at a time. A failure of
// the walk is passed to `failed` and the scan goes on, as in the window.
class FolderFiles {
public:
    FolderFiles(const std::string& folder, const std::string& extension,
                std::function<void(const std::string& failure)> failed);
    ~FolderFiles();
    // The walk holds references into it.
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;
    bool Next(std::string& path);

private:
    class Host;

    std::function<void(const std::string&)> failed_;
    std::string root_;     // the folder as given, for the paths handed out
    std::string absolute_; // the folder the walk lists
    std::unique_ptr<Host> host_;
    StepRunner step_;
    FolderList folders_;
    std::unique_ptr<ScannedFiles> files_; // none when the folder cannot be walked
};

} // namespace fennaway::cli
