#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fennaway {

// The texts of a list's cells, packed into fixed-size chunks. A growing pool never moves what
// it holds: a grown array would be copied whenever the allocator cannot remap it, and how
// often that happens depends on what earlier lists freed, so runs of equal size would cost
// unequal time.
class TextPool {
public:
    // A text's place: `offset` counts units from the first chunk; a text never crosses into the
    // next chunk, except a text longer than a chunk, which has slots of its own.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    static constexpr std::size_t kChunkUnits = std::size_t{1} << 19; // 512 KiB of UTF-8

    TextPool() = default;
    // A pool moved from is empty, ready for new texts.
    TextPool(TextPool&& other) noexcept { Swap(other); }
    TextPool& operator=(TextPool&& other) noexcept {
        TextPool taken(std::move(other));
        Swap(taken);
        return *this;
    }

    // Stores a copy of `length` bytes; throws std::length_error when the offsets run out.
    Span Add(const char* units, std::size_t length);
    char* At(Span span) { return Chunk(span) + span.offset % kChunkUnits; }
    const char* At(Span span) const { return Chunk(span) + span.offset % kChunkUnits; }

    // Units handed out so far, referenced or not.
    std::size_t Stored() const { return stored_; }
    // Whether `length` more units still have offsets.
    bool HasRoomFor(std::size_t length) const;
    void Clear();
    void Swap(TextPool& other) noexcept;
    // Takes every text of `other` without copying it, in chunks after this pool's own, and
    // returns what to add to the offsets of `other`'s spans. `other` is left empty; nothing
    // changes when the offsets would run out (std::length_error).
    std::size_t Adopt(TextPool&& other);

private:
    char* Chunk(Span span) const { return chunks_[span.offset / kChunkUnits].get(); }

    std::vector<std::unique_ptr<char[]>> chunks_; // null for the later slots of a long text
    std::size_t fill_ = kChunkUnits;              // units used in the last chunk
    std::size_t stored_ = 0;
};

} // namespace fennaway
