#pragma once

#include <QString>

namespace fennaway {

// The desktop's file browser and viewers. Answers are ignored by callers: the desktop shows
// its own errors.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void OpenFolder(const QString& folder) = 0;
    // Opens a file in the desktop's default program for its type.
    virtual void OpenFile(const QString& path) = 0;
    // Shows the file's folder in the file manager with the file selected; where no file
    // manager answers that request, opens the folder.
    virtual void ShowInFolder(const QString& path) = 0;
};

class QtShell final : public Shell {
public:
    void OpenFolder(const QString& folder) override;
    void OpenFile(const QString& path) override;
    void ShowInFolder(const QString& path) override;
};

} // namespace fennaway
