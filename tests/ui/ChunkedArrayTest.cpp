/*
 * Checks ChunkedArray<int, 4> against a std::vector over 3000 random steps of growing and erasing.
 * After each step the sizes must match, and every new element must read zero before it is set. The
 * full contents are compared at the end, and then Release must leave the array empty.
 */
#include "ui/ChunkedArray.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace fennaway {
namespace {

// Small chunks, so that growing and erasing cross chunk ends all the time; a plain vector
// says what the array must hold.
TEST(ChunkedArray, HoldsWhatAPlainArrayHoldsAcrossChunkEnds) {
    ChunkedArray<int, 4> array;
    std::vector<int> expected;
    // The fixed seed makes every run take the same steps.
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
        // About two steps in three grow, by 0 to 5 elements, and an empty array always grows. The
        // other steps erase 1 up to the rest of the array from a random position: with size 10 and
        // at 7, count is 1 to 3, so an erase never runs past the end.
        if (random() % 3 != 0 || expected.empty()) {
            const std::size_t count = random() % 6;
            const std::size_t from = array.size();
            array.GrowBy(count);
            for (std::size_t at = from; at < array.size(); ++at) {
                ASSERT_EQ(array[at], 0) << "a new element is not zero";
                array[at] = step;
            }
            expected.resize(expected.size() + count, step);
        } else {
            const std::size_t at = random() % expected.size();
            const std::size_t count = 1 + random() % (expected.size() - at);
            array.Erase(at, count);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at),
                           expected.begin() + static_cast<std::ptrdiff_t>(at + count));
        }
        ASSERT_EQ(array.size(), expected.size());
    }
    for (std::size_t at = 0; at < expected.size(); ++at)
        ASSERT_EQ(array[at], expected[at]) << at;
    array.Release();
    EXPECT_TRUE(array.empty());
}

} // namespace
} // namespace fennaway
