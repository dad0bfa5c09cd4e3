#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace fennaway::exif {

// A growable run of characters that keeps its room from file to file. The entries' names
// and texts are written into it piece by piece, a few dozen pieces a file: an append is a bounds
// check and a copy, without std::string's bookkeeping.
class TextBuffer {
public:
    std::size_t Size() const { return size_; }
    const char* Data() const { return data_.data(); }
    char* Data() { return data_.data(); }
    std::string_view View(std::size_t from, std::size_t length) const {
        return {data_.data() + from, length};
    }
    std::string String() const { return std::string(data_.data(), size_); }

    void Clear() { size_ = 0; }
    // Drops everything from `size` on.
    void Truncate(std::size_t size) {
        if (size < size_)
            size_ = size;
    }

    // Room for `n` more characters; write them at the pointer, then Commit.
    char* Room(std::size_t n) {
        if (capacity_ - size_ < n)
            Grow(n);
        return data_.data() + size_;
    }
    void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.data()); }

    void Append(const char* s, std::size_t n) {
        if (n == 0) // an empty view may have no address, which memcpy must not see
            return;
        std::memcpy(Room(n), s, n);
        size_ += n;
    }
    void Append(std::string_view s) { Append(s.data(), s.size()); }
    void Push(char c) {
        *Room(1) = c;
        ++size_;
    }

private:
    void Grow(std::size_t n) {
        std::size_t capacity = data_.size() < 256 ? 256 : data_.size() * 2;
        while (capacity - size_ < n)
            capacity *= 2;
        data_.resize(capacity);
        capacity_ = capacity;
    }

    std::vector<char> data_{std::vector<char>(256)}; // its size is the room
    std::size_t capacity_ = 256;
    std::size_t size_ = 0; // what is written
};

} // namespace fennaway::exif
