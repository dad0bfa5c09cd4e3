#pragma once

// What the report and clipboard tests share: a results list built in code and a recorder of
// error reports; what a progress bar is told is recorded by the fake window's.

#include "support/FakeWindow.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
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
    list->AddColumn(QStringLiteral("Tag"));
    list->AddColumn(QStringLiteral("Value"));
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

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace fennaway::testing::reports
