#pragma once

#include <QString>

#include <optional>

namespace fennaway {

class ListModel;

// The rows of one photo in the results list: its FILE row up to the row before the next
// FILE row (or the list's end).
struct PhotoRows {
    int fileRow = 0;
    int lastRow = 0;
    QString path; // the FILE row's Value cell
};

// The photo that `row` belongs to, or none when no FILE row lies above it. Walks up to the
// FILE row and down to the next one: a photo has a few hundred rows at most (the reader
// lists what fits in the first 4096 bytes), so this costs the same in a list of a million.
std::optional<PhotoRows> PhotoRowsAt(const ListModel& results, int row);

} // namespace fennaway
