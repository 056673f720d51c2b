// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LargeMemory.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace wiedhaak {

// An array that grows by chunks of a large page each: growing it copies nothing, and memory is taken as it
// fills. What a plan holds per record and per link is written once and read a few times. Its first chunk
// starts small, in ordinary memory, so that a small file takes no large page per array; only when that is
// full is it moved, once, to a large page.
template <typename T>
class ChunkedArray {
public:
    ChunkedArray() = default;
    ChunkedArray(ChunkedArray&& other) noexcept
        : chunks_(std::move(other.chunks_)), size_(other.size_), capacity_(other.capacity_) {
        other.chunks_.clear();
        other.size_ = 0;
        other.capacity_ = 0;
    }
    ChunkedArray& operator=(ChunkedArray&& other) noexcept {
        if (this != &other) {
            Free();
            chunks_ = std::move(other.chunks_);
            size_ = other.size_;
            capacity_ = other.capacity_;
            other.chunks_.clear();
            other.size_ = 0;
            other.capacity_ = 0;
        }
        return *this;
    }
    ~ChunkedArray() { Free(); }

    void push_back(const T& value) {
        if (size_ == capacity_) {
            Grow();
        }
        (*this)[size_++] = value;
    }
    T& operator[](std::size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    const T& operator[](std::size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    std::size_t size() const { return size_; }

private:
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    // A chunk fills a large page, about.
    static constexpr unsigned kChunkBits = std::bit_width((std::size_t{2} << 20) / sizeof(T)) - 1;
    static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
    static constexpr std::size_t kSmallChunk = std::min(kChunk, (std::size_t{64} << 10) / sizeof(T));

    bool Small() const { return capacity_ == kSmallChunk && kSmallChunk < kChunk; }

    void Grow() {
        if (chunks_.empty() && kSmallChunk < kChunk) {
            chunks_.push_back(static_cast<T*>(::operator new(kSmallChunk * sizeof(T))));
            capacity_ = kSmallChunk;
        } else if (Small()) {
            T* const chunk = static_cast<T*>(AllocateLarge(kChunk * sizeof(T)));
            std::memcpy(chunk, chunks_[0], size_ * sizeof(T));
            ::operator delete(chunks_[0]);
            chunks_[0] = chunk;
            capacity_ = kChunk;
        } else {
            chunks_.push_back(static_cast<T*>(AllocateLarge(kChunk * sizeof(T))));
            capacity_ += kChunk;
        }
    }

    void Free() noexcept {
        if (Small()) {
            ::operator delete(chunks_[0]);
            return;
        }
        for (T* chunk : chunks_) {
            FreeLarge(chunk, kChunk * sizeof(T));
        }
    }

    std::vector<T*> chunks_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace wiedhaak
