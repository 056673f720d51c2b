// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LargeMemory.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace wiedhaak {

// What the first reading keeps of a file for the record rules to decide on: per record a few bytes, per
// pointer line its target and kind, and the few lines that need more (pointer lines under pointer lines,
// pointer lines in structures that go whatever is decided, structures marked private).

inline constexpr std::uint32_t kNoRecord = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::int16_t kNoYear = std::numeric_limits<std::int16_t>::max();

enum RecordFlag : std::uint8_t {
    kIndividual = 1,
    kFamily = 2,
    kDeathRecorded = 4,    // a level-1 DEAT, BURI or CREM with Y, or with a DATE or PLAC under it
    kBornDated = 8,        // a level-1 BIRT with a DATE that has a year
    kMatchesText = 16,     // named by --record: its cross-reference, or a line equal to a text
    kPrivateMark = 32,     // a restriction that marks the whole record private
    kTagGoesWhole = 64,    // its tag is one of the level-0 subtrees that go with the pointers to them
    kBrokenXref = 128,     // its level-0 line starts with an @ word that lacks its closing @
};

struct Record {
    std::uint32_t xref = kNoRecord;  // the cross-reference's code while reading, then its index
    std::uint32_t tag = 0;           // its number among the tags seen
    std::int16_t earliestYear = kNoYear;
    std::uint8_t flags = 0;
};

// The links the living rule follows (FAMC and FAMS of an individual, HUSB, WIFE and CHIL of a family, each
// at level 1), and any other pointer line of a record.
enum class LinkKind : std::uint8_t { Famc, Fams, Husb, Wife, Chil, Pointer };

// A pointer line of a record: what it points to, with its kind in the top bits. While the file is read the
// target is its cross-reference's code; for the rules, the first record of that cross-reference
// (kNoTarget when the file has none).
struct Link {
    std::uint32_t packed;

    static constexpr unsigned kKindShift = 29;
    static constexpr std::uint32_t kTargetMask = (1u << kKindShift) - 1;
    static constexpr std::uint32_t kNoTarget = kTargetMask;

    static Link To(std::uint32_t target, LinkKind kind) {
        return {target | static_cast<std::uint32_t>(kind) << kKindShift};
    }
    std::uint32_t Target() const { return packed & kTargetMask; }
    LinkKind Kind() const { return static_cast<LinkKind>(packed >> kKindShift); }
};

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

// A structure marked private: the line (counted from 0, the level-0 line, within its record) whose lines
// below it go with it.
struct PrivateStructure {
    std::uint32_t record;
    std::uint32_t line;

    friend bool operator==(const PrivateStructure&, const PrivateStructure&) = default;
};

// The records of a file, in its order, and their pointer lines.
struct RecordGraph {
    ChunkedArray<Record> records;
    ChunkedArray<Link> links;              // in the order of their records
    ChunkedArray<std::uint32_t> linkStart;  // per record where its links begin, and one more at the end
    LargeVector<std::uint32_t> firstRecordOf;  // per cross-reference index, its first record
    // Pointer lines that stand below another pointer line: (the line, the nearest pointer line above it).
    // They go when that one goes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pointerParents;
    // Ranges [begin, end) of pointer lines that go whatever the rules decide: in a subtree of --subtree, or
    // in a structure marked private. In order, none overlapping.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> linesGoing;
    // In the order of the file.
    std::vector<PrivateStructure> privateStructures;

    std::uint32_t Records() const { return static_cast<std::uint32_t>(records.size()); }
    // Whether the record is the first of its cross-reference, or has none: then it decides for itself.
    bool DecidesForItself(std::uint32_t record) const {
        const std::uint32_t xref = records[record].xref;
        return xref == kNoRecord || firstRecordOf[xref] == record;
    }
    // The first record with the record's cross-reference: itself when it has none.
    std::uint32_t FirstOf(std::uint32_t record) const {
        const std::uint32_t xref = records[record].xref;
        return xref == kNoRecord ? record : firstRecordOf[xref];
    }
};

}  // namespace wiedhaak
