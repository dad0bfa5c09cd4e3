#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace fennaway {

// A growable array of plain values in fixed-size chunks. Growing never moves what is
// stored: a grown flat array is copied whenever the allocator cannot remap it, and how often
// that happens depends on what was freed before, so equal work would cost unequal time.
template <typename T, std::size_t ChunkSize = 32768> class ChunkedArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t at) { return chunks_[at / ChunkSize][at % ChunkSize]; }
    const T& operator[](std::size_t at) const { return chunks_[at / ChunkSize][at % ChunkSize]; }

    // New elements are value-initialised (zero): chunks start so, and an erase clears what it
    // leaves behind the end.
    void GrowBy(std::size_t count) {
        const std::size_t wanted = size_ + count;
        while (chunks_.size() * ChunkSize < wanted) {
            chunks_.push_back(std::make_unique<T[]>(ChunkSize));
        }
        size_ = wanted;
    }
    // Removes `count` elements at `at`; later elements move down.
    void Erase(std::size_t at, std::size_t count) {
        for (std::size_t to = at; to + count < size_; ++to) {
            (*this)[to] = (*this)[to + count];
        }
        size_ -= count;
        for (std::size_t end = size_; end < size_ + count; ++end) {
            (*this)[end] = T{};
        }
    }
    void Release() {
        std::vector<std::unique_ptr<T[]>>().swap(chunks_);
        size_ = 0;
    }
    void Swap(ChunkedArray& other) noexcept {
        chunks_.swap(other.chunks_);
        std::swap(size_, other.size_);
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

} // namespace fennaway
