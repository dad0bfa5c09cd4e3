#pragma once

// Scripted stand-in for the open, save and folder dialogs. Unscripted dialogs are cancelled.

#include "platform/FileDialogs.h"

#include <deque>
#include <optional>
#include <vector>

namespace fennaway::testing {

struct FileDialogCall {
    QString title;
    QString filterOrPreselected; // the filter (open, save) or the preselected folder (picker)
};

class FakeFileDialogs final : public FileDialogs {
public:
    // One scripted open dialog: a classic result as it stands, or full paths that OpenFiles
    // turns into the classic result as the real adapter does (and so may throw
    // DialogBufferTooSmall).
    struct OpenAnswer {
        QString classic;
        std::optional<QStringList> paths;
    };
    std::deque<OpenAnswer> openAnswers;
    std::deque<QString> saveResults;   // "" = cancelled
    std::deque<QString> folderResults; // "" = cancelled

    std::vector<FileDialogCall> openCalls;
    std::vector<FileDialogCall> saveCalls;
    std::vector<FileDialogCall> folderCalls;

    FakeFileDialogs& SelectFiles(const QStringList& paths) {
        openAnswers.push_back({QString(), paths});
        return *this;
    }
    FakeFileDialogs& OpenResult(const QString& classic) {
        openAnswers.push_back({classic, std::nullopt});
        return *this;
    }

    QString OpenFiles(const QString& title, const QString& filter) override {
        openCalls.push_back({title, filter});
        if (openAnswers.empty()) {
            return {};
        }
        const OpenAnswer answer = openAnswers.front();
        openAnswers.pop_front();
        return answer.paths ? ClassicOpenResult(*answer.paths) : answer.classic;
    }

    QString SaveFile(const QString& title, const QString& filter) override {
        saveCalls.push_back({title, filter});
        return Take(saveResults);
    }

    QString PickFolder(const QString& title, const QString& preselected) override {
        folderCalls.push_back({title, preselected});
        return Take(folderResults);
    }

private:
    static QString Take(std::deque<QString>& queue) {
        if (queue.empty()) {
            return {};
        }
        QString result = queue.front();
        queue.pop_front();
        return result;
    }
};

} // namespace fennaway::testing
