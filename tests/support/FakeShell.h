#pragma once

#include "platform/Shell.h"

#include <vector>

namespace fennaway::testing {

// Records what it is asked to open or show; opens nothing. Without a launcher, files and
// folders to show are still recorded and the caller is told.
class FakeShell final : public Shell {
public:
    std::vector<QString> openedFolders;
    std::vector<QString> openedFiles;
    std::vector<QString> shownInFolder;
    bool launcherInstalled = true;
    void OpenFolder(const QString& folder) override { openedFolders.push_back(folder); }
    void OpenFile(const QString& path, const NoLauncher& noLauncher) override {
        openedFiles.push_back(path);
        TellIfNoLauncher(noLauncher);
    }
    void ShowInFolder(const QString& path, const NoLauncher& noLauncher) override {
        shownInFolder.push_back(path);
        TellIfNoLauncher(noLauncher);
    }

private:
    void TellIfNoLauncher(const NoLauncher& noLauncher) const {
        if (!launcherInstalled && noLauncher)
            noLauncher();
    }
};

} // namespace fennaway::testing
