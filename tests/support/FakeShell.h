#pragma once

#include "platform/Shell.h"

#include <vector>

namespace fennaway::testing {

// Records what it is asked to open or show; opens nothing.
class FakeShell final : public Shell {
public:
    std::vector<QString> openedFolders;
    std::vector<QString> openedFiles;
    std::vector<QString> shownInFolder;
    void OpenFolder(const QString& folder) override { openedFolders.push_back(folder); }
    void OpenFile(const QString& path) override { openedFiles.push_back(path); }
    void ShowInFolder(const QString& path) override { shownInFolder.push_back(path); }
};

} // namespace fennaway::testing
