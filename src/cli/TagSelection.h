#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace fennaway::cli {

// The tags a run shows (--tags), by number: every tag when none was chosen.
class TagSelection {
public:
    TagSelection() = default;
    explicit TagSelection(const std::vector<std::int32_t>& numbers) {
        if (numbers.empty())
            return;
        auto chosen = std::make_shared<std::bitset<65536>>();
        for (const std::int32_t n : numbers)
            if (n >= 0 && n <= 65535)
                chosen->set(static_cast<std::size_t>(n));
        chosen_ = std::move(chosen);
    }
    bool Everything() const { return chosen_ == nullptr; }
    bool Shows(std::int32_t number) const {
        return !chosen_ ||
               (number >= 0 && number <= 65535 && chosen_->test(static_cast<std::size_t>(number)));
    }

private:
    std::shared_ptr<const std::bitset<65536>> chosen_; // shared by the reading threads' copies
};

} // namespace fennaway::cli
