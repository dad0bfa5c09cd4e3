#pragma once

#include "ui/TextPool.h"

#include <string_view>
#include <vector>

namespace fennaway {

// The texts of many rows, packed on any thread ahead of a list that takes them all at once
// (ListModel::AppendRows). The list adopts the packed texts without copying them, so a
// scan's hundred thousand rows cost the window's thread no more than their places.
class RowBlock {
public:
    // One more row with `utf8` as its text; throws std::length_error when the texts run out
    // of offsets.
    void Add(std::string_view utf8) { spans_.push_back(pool_.Add(utf8.data(), utf8.size())); }
    std::size_t Size() const { return spans_.size(); }
    bool Empty() const { return spans_.empty(); }

private:
    friend class ListModel;
    TextPool pool_;
    std::vector<TextPool::Span> spans_;
};

} // namespace fennaway
