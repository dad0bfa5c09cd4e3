#pragma once

// What a list holds, read back through the list model as the exports read it.

#include "ui/ListModel.h"

#include <QStringList>

#include <ostream>
#include <vector>

namespace fennaway::testing {

// The row texts of a one-column list (the file list).
inline QStringList ListTexts(const ListModel& list) {
    QStringList texts;
    for (int r = 0; r < list.Size(); ++r)
        texts << list.Text(r);
    return texts;
}

// One row of the results list: the Tag and Value cells.
struct ResultRow {
    QString tag;
    QString value;
    bool operator==(const ResultRow&) const = default;
};

inline void PrintTo(const ResultRow& r, std::ostream* os) {
    *os << "(" << r.tag.toStdString() << " | " << r.value.toStdString() << ")";
}

inline std::vector<ResultRow> ResultRows(const ListModel& results) {
    std::vector<ResultRow> rows;
    for (int r = 0; r < results.Size(); ++r)
        rows.push_back({results.Text(r), results.SubItem(r, 1)});
    return rows;
}

} // namespace fennaway::testing
