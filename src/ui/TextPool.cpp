/*
 * Packs texts into fixed-size chunks addressed by 32-bit offsets. Add first asks HasRoomFor
 * whether the end offset would still fit, then copies the bytes into the current chunk, a fresh
 * chunk, or a run of slots of their own for a long text. Adopt appends another pool's chunks
 * unchanged, so that pool's spans only need its returned base added. Clear and Swap reset or
 * exchange the whole state.
 */
#include "ui/TextPool.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace fennaway {

namespace {

constexpr std::size_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

// Rounds up, so a text one unit longer than a chunk takes two slots.
std::size_t SlotsFor(std::size_t length) {
    return (length + TextPool::kChunkUnits - 1) / TextPool::kChunkUnits;
}

} // namespace

bool TextPool::HasRoomFor(std::size_t length) const {
    // Computes where the pool would end after this text, following the same three cases as Add.
    std::size_t end = chunks_.size() * kChunkUnits;
    if (length > kChunkUnits) {
        end += SlotsFor(length) * kChunkUnits;
    } else if (fill_ + length > kChunkUnits) {
        end += kChunkUnits;
    }
    return end <= kMaxOffset;
}

TextPool::Span TextPool::Add(const char* units, std::size_t length) {
    if (length == 0) {
        // An empty text gets a zero span and stores nothing.
        return {};
    }
    if (!HasRoomFor(length)) {
        throw std::length_error("The list holds too much text.");
    }
    Span span;
    span.length = static_cast<std::uint32_t>(length);
    if (length > kChunkUnits) {
        // A slot run of its own; the next text opens a fresh chunk.
        span.offset = static_cast<std::uint32_t>(chunks_.size() * kChunkUnits);
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(length));
        // Only the first slot owns a buffer; the null slots after it keep later offsets past the
        // whole text.
        chunks_.resize(chunks_.size() + SlotsFor(length) - 1);
        // Marks the last chunk full, so the next short text opens a fresh chunk rather than
        // writing into a null slot.
        fill_ = kChunkUnits;
    } else {
        if (fill_ + length > kChunkUnits) {
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkUnits));
            fill_ = 0;
        }
        span.offset = static_cast<std::uint32_t>((chunks_.size() - 1) * kChunkUnits + fill_);
        fill_ += length;
    }
    std::copy(units, units + length, At(span));
    stored_ += length;
    return span;
}

std::size_t TextPool::Adopt(TextPool&& other) {
    const std::size_t base = chunks_.size() * kChunkUnits;
    if (other.chunks_.empty()) {
        return base;
    }
    if (base + other.chunks_.size() * kChunkUnits > kMaxOffset) {
        throw std::length_error("The list holds too much text.");
    }
    // The rest of this pool's last chunk stays unused: the adopted texts keep their places.
    chunks_.reserve(chunks_.size() + other.chunks_.size());
    std::move(other.chunks_.begin(), other.chunks_.end(), std::back_inserter(chunks_));
    // The adopted chunks now come last, so their fill is the one that counts.
    fill_ = other.fill_;
    stored_ += other.stored_;
    other.Clear();
    return base;
}

void TextPool::Clear() {
    std::vector<std::unique_ptr<char[]>>().swap(chunks_);
    // Counted as full, so the first Add after a clear opens a chunk.
    fill_ = kChunkUnits;
    stored_ = 0;
}

void TextPool::Swap(TextPool& other) noexcept {
    chunks_.swap(other.chunks_);
    std::swap(fill_, other.fill_);
    std::swap(stored_, other.stored_);
}

} // namespace fennaway
