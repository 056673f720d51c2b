// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LimitError.h"
#include "HashedXrefs.h"
#include "TextOps.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace wiedhaak {

// The number of a prefix (packed as XrefTable::Numbered has it) among the entries of a table, whose prefixes
// prefixOf reads; the one found last is looked at first. One not among them is added while the table has
// fewer than `most` entries; `most` when it is full.
template <typename Table, typename PrefixOf>
std::size_t NumberOfPrefix(Table& table, std::size_t& last, std::uint64_t packed, std::size_t most,
                           PrefixOf&& prefixOf) {
    if (last < table.size() && prefixOf(table[last]) == packed) {
        return last;
    }
    for (std::size_t p = 0; p < table.size(); ++p) {
        if (prefixOf(table[p]) == packed) {
            return last = p;
        }
    }
    if (table.size() == most) {
        return most;
    }
    table.push_back({packed});
    return last = table.size() - 1;
}

// Cross-references, each given a provisional id as it is read and, once the reading is over, an index from
// 0 on for arrays. Most programs write them as a few letters and a number ("@I12@", "@F3@"): their
// provisional id is made of
// the two without a look-up, so that reading does not wait on memory, and their index is the number's place
// in a range per prefix. The others, and numbers far beyond how many cross-references there can be, go to a
// hash table.
class XrefTable {
public:
    // Provisional ids, and so indexes, stay below this: the rest of a 32-bit word is left for a link's kind.
    static constexpr std::uint32_t kIds = 1u << 29;

private:
    static constexpr std::uint32_t kNumbered = 1u << 28;
    static constexpr unsigned kNumberBits = 24;
    static constexpr std::uint32_t kNumberCap = 1u << kNumberBits;
    static constexpr std::size_t kMaxPrefixes = 16;
    static constexpr std::size_t kMaxPrefixSize = 8;
    static constexpr std::size_t kNoPrefix = kMaxPrefixes;
    static constexpr std::uint64_t kFreeSlots = 1u << 20;

public:
    struct Numbered {
        // The bytes of its prefix, the first in the lowest; 0 when the cross-reference is not so written.
        // A word holds no blank, so no byte 0 either: the bytes tell the prefix's size.
        std::uint64_t prefix = 0;
        std::uint32_t number = 0;
    };

    // "@PREFIX123@": the number is the digits at the end, without leading zeros (which belong to the prefix,
    // so that "@I0012@" and "@I12@" stay apart), or the last 0 of only zeros; below kNumberCap. So many bytes
    // before the cross-reference may be read too (as where it stands in a line).
    static Numbered NumberedOf(std::string_view xref, std::size_t readableBefore = 0) {
        // Between the @s, at most a prefix and the digits of a number below 10^8.
        if (xref.size() < 4 || xref.size() > 2 + kMaxPrefixSize + 8 || xref.front() != '@' ||
            xref.back() != '@') {
            return {};
        }
        const char* const begin = xref.data() + 1;              // after the first @
        const char* const end = xref.data() + xref.size() - 1;  // the last @
        Numbered read;
        if (xref.size() + readableBefore >= 9 && NumberedByWord(begin, end, read)) {
            return read;
        }
        // The digits at the end, read from the last one: their value, and the first of them that is no 0.
        const char* digits = end;
        const char* significant = end;
        std::uint64_t value = 0;
        std::uint64_t place = 1;
        while (digits > begin && IsDigit(digits[-1])) {
            --digits;
            value += static_cast<std::uint64_t>(*digits - '0') * place;
            place *= 10;
            significant = *digits != '0' ? digits : significant;
        }
        if (digits == end) {
            return {};
        }
        if (significant == end) {
            significant = end - 1;
        }
        if (end - significant > 8 || value >= kNumberCap) {
            return {};
        }
        return WithPrefix(begin, significant, static_cast<std::uint32_t>(value));
    }

    // Reads the rest of a line from at, just after its tag, when it is written as nearly every program writes
    // a pointer to a record: a blank, then a numbered "@PREFIX123@" up to the end of the line. The pointer is
    // then the line's one pointer (PointerAfterTag), and numbered what NumberedOf gives for it. False for any
    // other rest, which the general reading tells.
    static bool SimplePointer(std::string_view line, std::size_t at, std::string_view& pointer,
                              Numbered& numbered) {
        if (line.size() < at + 5 || line[at] != ' ' || line[at + 1] != '@') {
            return false;
        }
        pointer = std::string_view(line.data() + at + 1, line.size() - at - 1);
        numbered = NumberedOf(pointer, at + 1);
        return numbered.prefix != 0;
    }

    std::uint32_t ProvisionalId(std::string_view xref) { return ProvisionalId(NumberedOf(xref), xref); }

    // The provisional id of a cross-reference read already as NumberedOf reads it.
    std::uint32_t ProvisionalId(const Numbered& numbered, std::string_view xref) {
        if (numbered.prefix == 0) {
            ++given_;
            return Hashed(xref);
        }
        return IdOfNumbered(PrefixOf(numbered.prefix), numbered.number, [xref] { return xref; });
    }

    // The number of a prefix (as Numbered has it) for IdOfNumbered: made when there is room for another;
    // kNoPrefix when there is not.
    std::size_t PrefixOf(std::uint64_t packed) {
        return NumberOfPrefix(prefixes_, last_, packed, kNoPrefix, [](const Prefix& p) { return p.packed; });
    }

    // The provisional id of a numbered cross-reference whose prefix has number p (or kNoPrefix); xref()
    // gives its text, asked for only where the number gets no place in the prefix's range.
    template <typename Text>
    std::uint32_t IdOfNumbered(std::size_t p, std::uint32_t number, Text&& xref) {
        ++given_;
        if (p == kNoPrefix) {
            return Hashed(xref());
        }
        Prefix& prefix = prefixes_[p];
        if (number >= prefix.extent) {
            // The ranges together stay within a few slots per cross-reference given.
            const std::uint64_t grown = extents_ + number + 1 - prefix.extent;
            if (grown > 4 * given_ + kFreeSlots || grown + hashedIds_ >= kIds - 1) {
                prefix.someHashed = true;
                return Hashed(xref());
            }
            extents_ = grown;
            prefix.extent = number + 1;
        }
        // One refused while its range was smaller is in the hash table.
        if (prefix.someHashed) {
            if (const std::uint32_t id = hashed_.Find(xref()); id != kNoXref) {
                return id;
            }
        }
        return kNumbered | static_cast<std::uint32_t>(p) << kNumberBits | number;
    }

    // The size of a numbered cross-reference's text, its @s included.
    static std::size_t SizeOf(const Numbered& numbered) {
        std::size_t digits = 1;
        for (std::uint32_t rest = numbered.number; rest >= 10; rest /= 10) {
            ++digits;
        }
        const auto prefixBytes = static_cast<std::size_t>(64 - std::countl_zero(numbered.prefix) + 7) / 8;
        return prefixBytes + digits + 2;
    }

    // Ends the reading: from here on provisional ids have indexes.
    void EndReading() {
        std::uint32_t next = 0;
        for (Prefix& prefix : prefixes_) {
            prefix.base = next;
            next += prefix.extent;
        }
        hashedBase_ = next;
        indexes_ = next + hashedIds_;
    }

    std::uint32_t Index(std::uint32_t id) const {
        if (id & kNumbered) {
            return prefixes_[(id >> kNumberBits) & (kMaxPrefixes - 1)].base + (id & (kNumberCap - 1));
        }
        return hashedBase_ + id;
    }

    std::uint32_t Indexes() const { return indexes_; }

    // The index of a cross-reference, as its provisional id gave it; kNoXref for one that was not read.
    std::uint32_t Find(std::string_view xref) const { return Find(NumberedOf(xref), xref); }

    // The index of a cross-reference read already as NumberedOf reads it.
    std::uint32_t Find(const Numbered& numbered, std::string_view xref) const {
        const Prefix* prefix = nullptr;
        if (numbered.prefix != 0) {
            for (const Prefix& candidate : prefixes_) {
                if (candidate.packed == numbered.prefix) {
                    prefix = &candidate;
                    break;
                }
            }
        }
        const bool inRange = prefix && numbered.number < prefix->extent;
        if (inRange && !prefix->someHashed) {
            return prefix->base + numbered.number;
        }
        if (const std::uint32_t id = hashed_.Find(xref); id != kNoXref) {
            return hashedBase_ + id;
        }
        return inRange ? prefix->base + numbered.number : kNoXref;
    }

private:
    static bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

    // The cross-reference [begin - 1, end] read with the 8 bytes before its last @ as one word (they may
    // begin before it: its first @ ends the digits), for a number of 1 to 7 digits without a leading 0;
    // false for any other, which NumberedOf reads byte by byte. The result is handed back through read, which
    // stays in registers, where an optional would go through memory.
    static bool NumberedByWord(const char* begin, const char* end, Numbered& read) {
        // The first of the bytes in the word's lowest byte.
        std::uint64_t word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&word, end - 8, 8);
        } else {
            for (int i = 0; i < 8; ++i) {
                word |= static_cast<std::uint64_t>(static_cast<unsigned char>(end[i - 8])) << (8 * i);
            }
        }
        // A byte is a digit when its high half is 3 and its low half 9 at most: then it is 0 here.
        const std::uint64_t nonDigits =
            ((word & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u) |
            (((word & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u) & 0x1010101010101010u);
        // The digits before the last @ are the top bytes that are 0.
        const int digitCount = std::countl_zero(nonDigits) / 8;
        const char* const digits = end - digitCount;
        if (digitCount == 0 || digitCount == 8 || (digitCount > 1 && *digits == '0')) {
            return false;
        }
        // The digits' values, the bytes before them 0 (as leading zeros), summed in pairs, fours and eights.
        std::uint64_t value = word & 0x0F0F0F0F0F0F0F0Fu & (~std::uint64_t{0} << (8 * (8 - digitCount)));
        value = (value * 2561) >> 8;
        value = ((value & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
        value = ((value & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
        read = WithPrefix(begin, digits, static_cast<std::uint32_t>(value));
        return true;
    }

    // A number with the prefix [begin, end): 1 to kMaxPrefixSize bytes, none of them @ or blank.
    static Numbered WithPrefix(const char* begin, const char* end, std::uint32_t number) {
        const auto size = static_cast<std::size_t>(end - begin);
        if (size == 0 || size > kMaxPrefixSize) {
            return {};
        }
        std::uint64_t packed = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (begin[i] == '@' || IsBlank(begin[i])) {
                return {};
            }
            packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(begin[i])) << (8 * i);
        }
        return {packed, number};
    }

    struct Prefix {
        std::uint64_t packed = 0;  // its bytes, as Numbered has them
        std::uint32_t extent = 0;  // one more than the largest number given an id
        std::uint32_t base = 0;    // the index of its number 0
        bool someHashed = false;   // a number of it went to the hash table
    };

    std::uint32_t Hashed(std::string_view xref) {
        return hashed_.Intern(xref, [this] {
            // With the ranges of the prefixes, the indexes must stay below kIds too.
            if (hashedIds_ >= kNumbered - 1 || extents_ + hashedIds_ >= kIds - 1) {
                throw LimitError(Limit::CrossReferences);
            }
            return hashedIds_++;
        });
    }

    std::vector<Prefix> prefixes_;
    std::size_t last_ = 0;       // the prefix found last
    std::uint64_t extents_ = 0;  // of all prefixes
    std::uint64_t given_ = 0;    // provisional ids asked for
    HashedXrefs hashed_;
    std::uint32_t hashedIds_ = 0;
    std::uint32_t hashedBase_ = 0;
    std::uint32_t indexes_ = 0;
};

}  // namespace wiedhaak
