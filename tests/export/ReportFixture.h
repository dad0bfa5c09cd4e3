#pragma once

// What the report and clipboard tests share: a results list built in code, a recorder of
// error reports and of what a progress bar is told.

#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"
#include "ui/ProgressIndicator.h"
#include "ui/WindowSurface.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

// A namespace of their own: the spreadsheet tests link into the same program.
namespace fennaway::testing::reports {

struct Row {
    QString tag;
    QString value;
    bool checked = true;
};

// A results list with the window's columns "Tag" and "Value".
inline std::unique_ptr<ListModel> ResultsList(const std::vector<Row>& rows) {
    auto list = std::make_unique<ListModel>(true);
    list->AddColumn(QStringLiteral("Tag"), 3500);
    list->AddColumn(QStringLiteral("Value"), 3500);
    for (const Row& row : rows) {
        const int at = list->AppendRow(row.tag);
        list->SetSubItem(at, 1, row.value);
        list->SetChecked(at, row.checked);
    }
    return list;
}

struct ReportedFailure {
    QString location;
    int step;
    QString description;
};

class RecordingReporter final : public ErrorReporter {
public:
    std::vector<ReportedFailure> reports;
    void Report(const QString& location, int step, const QString& description) override {
        reports.push_back({location, step, description});
    }
};

// Every value and caption in order; `onValue` runs as each value arrives.
class RecordingProgress final : public ProgressIndicator {
public:
    std::vector<std::variant<double, QString>> events;
    std::function<void(double)> onValue;

    void SetValue(double percent) override {
        events.emplace_back(percent);
        if (onValue)
            onValue(percent);
    }
    void SetCaption(const QString& caption) override { events.emplace_back(caption); }

    std::vector<double> Values() const {
        std::vector<double> values;
        for (const auto& e : events)
            if (const double* v = std::get_if<double>(&e))
                values.push_back(*v);
        return values;
    }
    std::vector<QString> Captions() const {
        std::vector<QString> captions;
        for (const auto& e : events)
            if (const QString* c = std::get_if<QString>(&e))
                captions.push_back(*c);
        return captions;
    }
};

class RecordingWindow final : public WindowSurface {
public:
    std::vector<PointerState> pointers;
    PointerState Pointer() const override {
        return pointers.empty() ? PointerState::Default : pointers.back();
    }
    void SetPointer(PointerState state) override { pointers.push_back(state); }
    void SetProgressValue(int) override {}
    void SetProgressText(const QString&) override {}
    bool Closed() const override { return false; }
};

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace fennaway::testing::reports
