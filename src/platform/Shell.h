#pragma once

#include <QString>

namespace fennaway {

// Opens a folder in the desktop's file browser. The answer is ignored by callers.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void OpenFolder(const QString& folder) = 0;
};

class QtShell final : public Shell {
public:
    void OpenFolder(const QString& folder) override;
};

} // namespace fennaway
