#pragma once

#include <QString>

#include <functional>

namespace fennaway {

// Called when no launcher (xdg-open) is installed to open what was asked for; may come later,
// from the event loop.
using NoLauncher = std::function<void()>;

// The desktop's file browser and viewers. The desktop shows its own errors; only a missing
// launcher, which leaves nothing to show one, is handed back.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void OpenFolder(const QString& folder) = 0;
    // Opens a file in the desktop's default program for its type.
    virtual void OpenFile(const QString& path, const NoLauncher& noLauncher) = 0;
    // Shows the file's folder in the file manager with the file selected; where no file
    // manager answers that request, opens the folder.
    virtual void ShowInFolder(const QString& path, const NoLauncher& noLauncher) = 0;
};

class QtShell final : public Shell {
public:
    void OpenFolder(const QString& folder) override;
    void OpenFile(const QString& path, const NoLauncher& noLauncher) override;
    void ShowInFolder(const QString& path, const NoLauncher& noLauncher) override;
};

} // namespace fennaway
