#pragma once

#include "platform/Shell.h"

#include <vector>

namespace fennaway::testing {

// Records the folders it is asked to open; opens nothing.
class FakeShell final : public Shell {
public:
    std::vector<QString> openedFolders;
    void OpenFolder(const QString& folder) override { openedFolders.push_back(folder); }
};

} // namespace fennaway::testing
