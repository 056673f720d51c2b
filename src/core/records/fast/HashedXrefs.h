// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LimitError.h"
#include "Sha256.h"
#include "TextKey.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

inline constexpr std::uint32_t kNoXref = std::numeric_limits<std::uint32_t>::max();

// Cross-references and their numbers in an open-addressing table whose slots hold a short cross-reference
// (up to 11 bytes) themselves, so that a look-up mostly reads one slot; a longer one is kept in a run of
// bytes, its slot holding a fingerprint and where it stands. One longer than kTextKeptWhole is kept by its
// SHA-256 digest instead, so that the table grows with the number of cross-references, not their lengths.
// Against tsl::robin_map with the keys in one run of bytes (the best a general map did), on a 30 MB tree
// whose every cross-reference lands here: --living --private 0.097 s and 29 MB with this table, 0.123 s and
// 36 MB with the map (best of seven, paired); no faster with cross-references of 100 KB, which go by their
// digest either way.
class HashedXrefs {
public:
    // The number of the cross-reference; when it has none yet, newId() gives it one.
    template <typename NewId>
    std::uint32_t Intern(std::string_view xref, NewId&& newId) {
        // At most seven slots in ten taken.
        if (10 * (static_cast<std::uint64_t>(held_) + 1) > 7 * slots_.size()) {
            Grow();
        }
        return WithKey(xref, [&](std::string_view key, bool digest) {
            const std::uint64_t hash = Hash(key);
            Entry& entry = slots_[Slot(key, digest, hash)];
            if (entry.id == 0) {
                const std::uint32_t id = newId();
                entry = Made(key, digest, hash);
                entry.id = id + 1;
                ++held_;
            }
            return entry.id - 1;
        });
    }

    std::uint32_t Find(std::string_view xref) const {
        if (slots_.empty()) {
            return kNoXref;
        }
        return WithKey(xref, [&](std::string_view key, bool digest) {
            const std::uint32_t id = slots_[Slot(key, digest, Hash(key))].id;
            return id == 0 ? kNoXref : id - 1;
        });
    }

private:
    static constexpr std::size_t kInline = 11;
    static constexpr std::uint8_t kLong = 0xFF;    // the cross-reference stands in the run of bytes
    static constexpr std::uint8_t kDigest = 0xFE;  // its digest does

    struct Entry {
        std::uint32_t id = 0;      // the number plus one; 0 for an empty slot
        std::uint8_t size = 0;     // of a short cross-reference; kLong or kDigest for one in the run of bytes
        char bytes[kInline] = {};  // a short one; of another its fingerprint, start and size (4 + 4 + 3)
    };
    static_assert(sizeof(Entry) == 16);

    // Calls use with the key of the cross-reference: itself, or for a long one its digest.
    template <typename Use>
    static std::uint32_t WithKey(std::string_view xref, Use&& use) {
        if (xref.size() <= kTextKeptWhole) {
            return use(xref, false);
        }
        const Sha256Digest digest = Sha256(xref);
        return use(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()), true);
    }

    static std::uint64_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }

    static bool Inline(std::string_view key, bool digest) { return !digest && key.size() <= kInline; }

    struct LongPlace {
        std::uint32_t fingerprint;
        std::uint32_t start;
        std::uint32_t size;
    };
    static LongPlace PlaceOf(const Entry& entry) {
        LongPlace place{};
        std::memcpy(&place.fingerprint, entry.bytes, 4);
        std::memcpy(&place.start, entry.bytes + 4, 4);
        std::memcpy(&place.size, entry.bytes + 8, 3);
        return place;
    }

    Entry Made(std::string_view key, bool digest, std::uint64_t hash) {
        Entry entry;
        if (Inline(key, digest)) {
            entry.size = static_cast<std::uint8_t>(key.size());
            std::memcpy(entry.bytes, key.data(), key.size());
            return entry;
        }
        if (long_.size() + key.size() > UINT32_MAX) {
            throw LimitError(Limit::LongXrefs);
        }
        const LongPlace place{static_cast<std::uint32_t>(hash >> 32),
                              static_cast<std::uint32_t>(long_.size()),
                              static_cast<std::uint32_t>(key.size())};
        long_.append(key);
        entry.size = digest ? kDigest : kLong;
        std::memcpy(entry.bytes, &place.fingerprint, 4);
        std::memcpy(entry.bytes + 4, &place.start, 4);
        std::memcpy(entry.bytes + 8, &place.size, 3);
        return entry;
    }

    std::string_view KeyOf(const Entry& entry) const {
        if (entry.size != kLong && entry.size != kDigest) {
            return std::string_view(entry.bytes, entry.size);
        }
        const LongPlace place = PlaceOf(entry);
        return std::string_view(long_).substr(place.start, place.size);
    }

    bool Holds(const Entry& entry, std::string_view key, bool digest, std::uint64_t hash) const {
        if (Inline(key, digest)) {
            return entry.size == key.size() && std::memcmp(entry.bytes, key.data(), key.size()) == 0;
        }
        return entry.size == (digest ? kDigest : kLong) &&
               PlaceOf(entry).fingerprint == static_cast<std::uint32_t>(hash >> 32) && KeyOf(entry) == key;
    }

    std::size_t Slot(std::string_view key, bool digest, std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        while (slots_[slot].id != 0 && !Holds(slots_[slot], key, digest, hash)) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    void Grow() {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), Entry{});
        for (const Entry& entry : old) {
            if (entry.id != 0) {
                const std::string_view key = KeyOf(entry);
                slots_[Slot(key, entry.size == kDigest, Hash(key))] = entry;
            }
        }
    }

    std::string long_;  // the cross-references and digests not held in their slots, one after the other
    std::vector<Entry> slots_;
    std::uint32_t held_ = 0;
};

}  // namespace wiedhaak
