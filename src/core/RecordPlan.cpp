// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordPlan.h"

#include "GedcomLine.h"
#include "LineBreaks.h"
#include "LineReader.h"
#include "Sha256.h"
#include "Subtrees.h"
#include "TextKey.h"
#include "TextOps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace wiedhaak {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The tags the plan looks for, told apart by one comparison of their four letters in any case.
enum class TagKind : std::uint8_t {
    Other, Deat, Buri, Crem, Birt, Date, Plac, Famc, Fams, Husb, Wife, Chil, Resn
};

// The four letters as one word, as they stand in memory.
constexpr std::uint32_t FourLetters(std::string_view tag) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (3 - i);
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(tag[i])) << shift;
    }
    return word;
}

struct KindSlot {
    std::uint32_t letters = 0;
    TagKind kind = TagKind::Other;
};

constexpr KindSlot kKinds[] = {
    {FourLetters("DEAT"), TagKind::Deat}, {FourLetters("BURI"), TagKind::Buri},
    {FourLetters("CREM"), TagKind::Crem}, {FourLetters("BIRT"), TagKind::Birt},
    {FourLetters("DATE"), TagKind::Date}, {FourLetters("PLAC"), TagKind::Plac},
    {FourLetters("FAMC"), TagKind::Famc}, {FourLetters("FAMS"), TagKind::Fams},
    {FourLetters("HUSB"), TagKind::Husb}, {FourLetters("WIFE"), TagKind::Wife},
    {FourLetters("CHIL"), TagKind::Chil}, {FourLetters("RESN"), TagKind::Resn},
};

constexpr unsigned SlotOf(std::uint32_t letters, std::uint32_t multiplier) {
    return (letters * multiplier) >> 28;
}

// A multiplier that gives each tag looked for a slot of its own among 16: a word then finds its kind with
// one multiplication and one comparison.
constexpr std::uint32_t kSlotMultiplier = [] {
    for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
        std::uint32_t taken = 0;
        for (const KindSlot& kind : kKinds) {
            taken |= 1u << SlotOf(kind.letters, multiplier);
        }
        if (std::popcount(taken) == static_cast<int>(std::size(kKinds))) {
            return multiplier;
        }
    }
}();

constexpr auto kSlots = [] {
    std::array<KindSlot, 16> slots{};
    for (const KindSlot& kind : kKinds) {
        slots[SlotOf(kind.letters, kSlotMultiplier)] = kind;
    }
    return slots;
}();

TagKind KindOf(std::string_view tag) {
    if (tag.size() != 4) {
        return TagKind::Other;
    }
    std::uint32_t letters;
    std::memcpy(&letters, tag.data(), 4);
    // Clearing bit 5 upper-cases a to z; of the bytes it changes, only those letters then equal a capital.
    letters &= 0xDFDFDFDFu;
    const KindSlot& slot = kSlots[SlotOf(letters, kSlotMultiplier)];
    return slot.letters == letters ? slot.kind : TagKind::Other;
}

// Cross-references and their numbers in an open-addressing table whose slots hold a short cross-reference
// (up to 11 bytes) themselves, so that a look-up mostly reads one slot; a longer one is kept in a run of
// bytes, its slot holding a fingerprint and where it stands. One longer than kTextKeptWhole is kept by its
// SHA-256 digest instead, so that the table grows with the number of cross-references, not their lengths.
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
            return kNone;
        }
        return WithKey(xref, [&](std::string_view key, bool digest) {
            const std::uint32_t id = slots_[Slot(key, digest, Hash(key))].id;
            return id == 0 ? kNone : id - 1;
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
            throw std::bad_alloc();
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

// Cross-references, each given a code as it is read and, once the reading is over, an index from 0 on for
// arrays. Most programs write them as a few letters and a number ("@I12@", "@F3@"): their code is made of
// the two without a look-up, so that reading does not wait on memory, and their index is the number's place
// in a range per prefix. The others, and numbers far beyond how many cross-references there can be, go to a
// hash table.
class XrefTable {
public:
    // Codes, and so indexes, stay below this: the rest of a 32-bit word is left for a link's kind.
    static constexpr std::uint32_t kCodes = 1u << 29;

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

    std::uint32_t Code(std::string_view xref) { return Code(NumberedOf(xref), xref); }

    // The code of a cross-reference read already as NumberedOf reads it.
    std::uint32_t Code(const Numbered& numbered, std::string_view xref) {
        if (numbered.prefix == 0) {
            ++given_;
            return Hashed(xref);
        }
        return CodeOfNumbered(PrefixOf(numbered.prefix), numbered.number, [xref] { return xref; });
    }

    // The number of a prefix (as Numbered has it) for CodeOfNumbered: made when there is room for another;
    // kNoPrefix when there is not.
    std::size_t PrefixOf(std::uint64_t packed) {
        return NumberOfPrefix(prefixes_, last_, packed, kNoPrefix, [](const Prefix& p) { return p.packed; });
    }

    // The code of a numbered cross-reference whose prefix has number p (or kNoPrefix); xref() gives its
    // text, asked for only where the number gets no place in the prefix's range.
    template <typename Text>
    std::uint32_t CodeOfNumbered(std::size_t p, std::uint32_t number, Text&& xref) {
        ++given_;
        if (p == kNoPrefix) {
            return Hashed(xref());
        }
        Prefix& prefix = prefixes_[p];
        if (number >= prefix.extent) {
            // The ranges together stay within a few slots per cross-reference given.
            const std::uint64_t grown = extents_ + number + 1 - prefix.extent;
            if (grown > 4 * given_ + kFreeSlots || grown + hashedIds_ >= kCodes - 1) {
                prefix.someHashed = true;
                return Hashed(xref());
            }
            extents_ = grown;
            prefix.extent = number + 1;
        }
        // One refused while its range was smaller is in the hash table.
        if (prefix.someHashed) {
            if (const std::uint32_t id = hashed_.Find(xref()); id != kNone) {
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

    // Ends the reading: from here on codes have indexes.
    void EndReading() {
        std::uint32_t next = 0;
        for (Prefix& prefix : prefixes_) {
            prefix.base = next;
            next += prefix.extent;
        }
        hashedBase_ = next;
        indexes_ = next + hashedIds_;
    }

    std::uint32_t Index(std::uint32_t code) const {
        if (code & kNumbered) {
            return prefixes_[(code >> kNumberBits) & (kMaxPrefixes - 1)].base + (code & (kNumberCap - 1));
        }
        return hashedBase_ + code;
    }

    std::uint32_t Indexes() const { return indexes_; }

    // The index of a cross-reference, as its code read gave it; kNone for one that was not read.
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
        if (const std::uint32_t id = hashed_.Find(xref); id != kNone) {
            return hashedBase_ + id;
        }
        return inRange ? prefix->base + numbered.number : kNone;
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
        std::uint32_t extent = 0;  // one more than the largest number coded
        std::uint32_t base = 0;    // the index of its number 0
        bool someHashed = false;   // a number of it went to the hash table
    };

    std::uint32_t Hashed(std::string_view xref) {
        return hashed_.Intern(xref, [this] {
            // With the ranges of the prefixes, the indexes must stay below kCodes too.
            if (hashedIds_ >= kNumbered - 1 || extents_ + hashedIds_ >= kCodes - 1) {
                throw std::bad_alloc();
            }
            return hashedIds_++;
        });
    }

    std::vector<Prefix> prefixes_;
    std::size_t last_ = 0;       // the prefix found last
    std::uint64_t extents_ = 0;  // of all prefixes
    std::uint64_t given_ = 0;    // codes asked for
    HashedXrefs hashed_;
    std::uint32_t hashedIds_ = 0;
    std::uint32_t hashedBase_ = 0;
    std::uint32_t indexes_ = 0;
};

}  // namespace

std::optional<int> CountingYear(std::string_view date) {
    const char* at = date.data();
    const char* const end = at + date.size();
    while (at < end && IsBlank(*at)) {
        ++at;
    }
    if (end - at >= 3 && EqualsUpperCased(std::string_view(at, 3), "AFT") &&
        (end - at == 3 || IsBlank(at[3]))) {
        return std::nullopt;
    }
    // Each word in one step: its leading digits, and what follows them.
    int largest = -1;
    while (at < end) {
        const char* const word = at;
        unsigned year = 0;  // of more than four digits it wraps, and is not used
        while (at < end && static_cast<unsigned char>(*at - '0') <= 9) {
            year = year * 10 + static_cast<unsigned>(*at - '0');
            ++at;
        }
        // Three or four digits, alone or before the / of a dual year.
        const auto digits = at - word;
        if ((digits == 3 || digits == 4) && (at == end || IsBlank(*at) || *at == '/')) {
            largest = std::max(largest, static_cast<int>(year));
        }
        while (at < end && !IsBlank(*at)) {
            ++at;
        }
        while (at < end && IsBlank(*at)) {
            ++at;
        }
    }
    return largest < 0 ? std::nullopt : std::optional<int>(largest);
}

namespace {

bool MatchesAny(std::string_view line, const std::vector<std::string>& upperTexts) {
    const std::string_view trimmed = Trimmed(line);
    for (const std::string& text : upperTexts) {
        if (EqualsUpperCased(trimmed, text)) {
            return true;
        }
    }
    return false;
}

// A cross-reference as a batch holds it, in few bytes, since the thread that takes the batch over reads all
// of them: where it stands in the batch, and in code either its number and its prefix's number among the
// batch's prefixes (as NumberedOf reads it), or kOtherXref and its size.
struct BatchXref {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kOtherXref = 0x80000000u;
    static constexpr unsigned kPrefixShift = 24;  // numbers stay below 1 << 24
    static constexpr std::size_t kPrefixes = 16;

    std::uint32_t code = kNone;
    std::uint32_t start = 0;
};

struct BatchRecord {
    BatchXref xref;
    std::uint32_t tag = 0;       // its number among the batch's tags
    std::uint32_t linksEnd = 0;  // where its links end among the batch's
    std::int16_t earliestYear = kNoYear;
    std::uint8_t flags = 0;
};

struct BatchLink {
    BatchXref target;
    LinkKind kind;
};

// Lines of whole records, read on their own, by whichever thread is free; each but the first batch starts
// with a level-0 line, so that nothing read carries over from one to the next. Records and links are
// numbered within the batch.
struct Batch {
    LargeString lines;
    LargeVector<BatchRecord> records;
    LargeVector<BatchLink> links;
    std::vector<std::string> tags;  // upper-cased
    std::vector<std::uint64_t> prefixes;  // of the numbered cross-references, as Numbered has them
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pointerParents;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> linesGoing;
    std::vector<PrivateStructure> privateStructures;
    std::exception_ptr error;
    bool done = false;

    // Empties it for the next lines, keeping its memory.
    void Clear() {
        lines.clear();
        records.clear();
        links.clear();
        tags.clear();
        prefixes.clear();
        pointerParents.clear();
        linesGoing.clear();
        privateStructures.clear();
        error = nullptr;
        done = false;
    }
};

// What a batch is read for, besides the records and their links.
struct ReadingRules {
    std::vector<std::string> upperTexts;  // of --record, other than cross-references
    bool privateMarks = false;
    // Where each line stands below which (pointer lines under pointer lines, pointer lines in subtrees and
    // in structures marked private): only when records go by what they are.
    bool structures = false;
    std::vector<std::string> subtreeTags;
    // Dates are read while a record's earliest year is above this: without the living rule never.
    int datesTellAbove = std::numeric_limits<int>::max();
};

// Reads a batch's lines, keeping per record what the decisions need.
class BatchReader {
public:
    BatchReader(Batch& batch, const ReadingRules& rules)
        : batch_(batch),
          rules_(rules),
          anySubtrees_(!rules.subtreeTags.empty()),
          subtrees_(rules.subtreeTags) {
        for (const std::string& text : rules_.upperTexts) {
            textSizes_ |= std::uint64_t{1} << std::min<std::size_t>(text.size(), 63);
        }
    }

    // Reads the lines, each ended by LF, CR LF or a CR alone (the last one maybe by nothing).
    void Read() {
        const bool texts = !rules_.upperTexts.empty();
        if (rules_.structures) {
            texts ? ReadLines<true, true>() : ReadLines<false, true>();
        } else {
            texts ? ReadLines<true, false>() : ReadLines<false, false>();
        }
        ClosePrivate();
    }

private:
    // Reads the lines, each also against the texts when there are any, and for where it stands when
    // structures are looked at.
    template <bool kTexts, bool kStructures>
    void ReadLines() {
        const char* const begin = batch_.lines.data();
        const char* const end = begin + batch_.lines.size();
        const char* rest =
            ForEachLine(begin, end, batch_.lines.size(), [this](const char* line, std::size_t size) {
                Line<kTexts, kStructures>(std::string_view(line, size));
                return true;
            });
        if (rest < end) {
            Line<kTexts, kStructures>(std::string_view(rest, static_cast<std::size_t>(end - rest)));
        }
    }

    // A line read in the common way: a one-digit level, a blank and the tag. It takes no call unless it
    // tells something (the general reading, TakeLine, takes the others).
    template <bool kTexts, bool kStructures>
    [[gnu::always_inline]] void Line(std::string_view line) {
        if (!(line.size() > 2 && line[0] >= '1' && line[0] <= '9' && line[1] == ' ' && !IsBlank(line[2]) &&
              line[2] != '@')) {
            GeneralLine<kTexts, kStructures>(line);
            return;
        }
        const auto level = static_cast<std::uint64_t>(line[0] - '0');
        // Only a tag of four units can be one looked for (a blank among them never equals a letter).
        TagKind kind = TagKind::Other;
        if (line.size() == 6 || (line.size() > 6 && IsBlank(line[6]))) {
            kind = KindOf(std::string_view(line.data() + 2, 4));
        }
        TakeLine<kTexts, kStructures>(line, level, 6, kind);
    }

    template <bool kTexts, bool kStructures>
    [[gnu::noinline]] void GeneralLine(std::string_view line) {
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        if (level == 0u) {
            StartRecord(line, at);
            return;
        }
        TagKind kind = TagKind::Other;
        if (level) {
            kind = KindOf(TagOfLine(line, at));
        }
        TakeLine<kTexts, kStructures>(line, level, at, kind);
    }

    // A line of this level (none for a line without one) and kind, read up to at: after its tag, when its
    // kind is looked for.
    template <bool kTexts, bool kStructures>
    [[gnu::always_inline]] void TakeLine(std::string_view line, std::optional<std::uint64_t> level,
                                         std::size_t at, TagKind kind) {
        if (kStructures && level) {
            Opened(*level, line);
        }
        if (kTexts) {
            MatchTexts(line);
        }
        // Most lines tell nothing more: a tag not looked for, or a place outside a death event, which at
        // level 1 only ends the event before it.
        if (kind == TagKind::Other || (kind == TagKind::Plac && !inDeathEvent_)) {
            if (level == 1u) {
                inDeathEvent_ = false;
                inBirth_ = false;
            }
            if (level && MayEndInPointer(line, 0)) {
                OtherPointer(line);
            }
            return;
        }
        LookedFor(line, level, at, std::string_view(line.data() + at - 4, 4), kind);
    }

    // Marks the record the line stands in when the line equals one of the texts.
    void MatchTexts(std::string_view line) {
        // A line without blanks at either end, as most are, is told apart by its size.
        if (!line.empty() && !IsBlank(line.front()) && !IsBlank(line.back()) &&
            !(textSizes_ >> std::min<std::size_t>(line.size(), 63) & 1)) {
            return;
        }
        if (batch_.records.empty()) {
            return;  // before the first record: belongs to none
        }
        BatchRecord& record = batch_.records.back();
        if (!(record.flags & kMatchesText) && MatchesAny(line, rules_.upperTexts)) {
            record.flags |= kMatchesText;
        }
    }

    // A line with a tag looked for, read up to at, after its tag.
    [[gnu::noinline]] void LookedFor(std::string_view line, std::optional<std::uint64_t> level,
                                     std::size_t at, std::string_view tag, TagKind kind) {
        // Before the first record a line belongs to none; one without a level tells nothing.
        if (batch_.records.empty() || !level) {
            return;
        }
        BatchRecord& record = batch_.records.back();
        // The value: the rest of the line, after one blank.
        const std::size_t valueAt = std::min(at + 1, line.size());
        const std::string_view value(line.data() + valueAt, line.size() - valueAt);
        bool linked = false;
        if (*level == 1) {
            inDeathEvent_ = false;
            inBirth_ = false;
            switch (kind) {
                case TagKind::Deat:
                case TagKind::Buri:
                case TagKind::Crem:
                    if (Trimmed(value) == "Y") {
                        record.flags |= kDeathRecorded;
                    }
                    inDeathEvent_ = true;
                    break;
                case TagKind::Birt:
                    inBirth_ = true;
                    break;
                case TagKind::Famc:
                case TagKind::Fams:
                case TagKind::Husb:
                case TagKind::Wife:
                case TagKind::Chil:
                    if (const std::optional<BatchXref> target = PointerXref(line, at, tag)) {
                        AddLink(record, kind, *target);
                        linked = true;
                    }
                    break;
                default:
                    break;
            }
        } else if (*level == 2 && inDeathEvent_ && (kind == TagKind::Date || kind == TagKind::Plac)) {
            record.flags |= kDeathRecorded;
        }
        // A record's dates tell only while its earliest year is above the bound: from there on the living
        // rule holds it, and anyone linked to it, dated by every one of its bounds.
        if (kind == TagKind::Date && record.earliestYear > rules_.datesTellAbove) {
            if (const std::optional<int> year = CountingYear(value)) {
                record.earliestYear = static_cast<std::int16_t>(std::min<int>(record.earliestYear, *year));
                if (*level == 2 && inBirth_) {
                    record.flags |= kBornDated;
                }
            }
        } else if (kind == TagKind::Resn && rules_.privateMarks && IsPrivateMark(value)) {
            MarkPrivate(*level, line);
        }
        if (!linked && MayEndInPointer(line, 0)) {
            OtherPointer(line);
        }
    }

    // Keeps the target of a line of a record that may be a pointer line but is no link, read as the run reads
    // pointer lines: so the plan knows whether the record points to one that goes.
    [[gnu::noinline]] void OtherPointer(std::string_view line) {
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        if (batch_.records.empty() || !level || *level == 0) {
            return;
        }
        if (const std::string_view pointer = PointerOfLine(line, at); !pointer.empty()) {
            AddLink(batch_.records.back(), LinkKind::Pointer, XrefOf(pointer), *level);
        }
    }

    // Starts a record at a level-0 line, read up to at.
    void StartRecord(std::string_view line, std::size_t at) {
        inDeathEvent_ = false;
        inBirth_ = false;
        BatchRecord record;
        std::string_view tag = NextWord(line, at);
        if (tag.size() > 1 && tag.front() == '@' && tag.back() == '@') {
            record.xref = XrefOf(tag);
            tag = NextWord(line, at);
        } else if (!tag.empty() && tag.front() == '@') {
            // A cross-reference without its closing @: nothing can point to it, but the record is what its
            // tag says.
            record.flags |= kBrokenXref;
            tag = NextWord(line, at);
        }
        record.tag = TagNumber(tag);
        if (EqualsUpperCased(tag, "INDI")) {
            record.flags |= kIndividual;
        } else if (EqualsUpperCased(tag, "FAM")) {
            record.flags |= kFamily;
        }
        if (!rules_.upperTexts.empty() && MatchesAny(line, rules_.upperTexts)) {
            record.flags |= kMatchesText;
        }
        record.linksEnd = static_cast<std::uint32_t>(batch_.links.size());
        batch_.records.push_back(record);
        if (rules_.structures) {
            ClosePrivate();
            recordStart_ = static_cast<std::size_t>(line.data() - batch_.lines.data());
            countedUpTo_ = recordStart_;
            linesCounted_ = 0;
            recordFirstLink_ = record.linksEnd;
            Opened(0, line);
        }
    }

    // A line of this level was read: the structures of the lines before it of the same or a higher level end.
    // Most lines end none that is looked at: the rest is apart, so that they take no call.
    void Opened(std::uint64_t level, std::string_view line) {
        minLevelSincePointer_ = std::min(minLevelSincePointer_, level);
        if (static_cast<std::int64_t>(level) <= privateLevel_ || anySubtrees_) {
            EndsStructures(level, line);
        }
    }

    [[gnu::noinline]] void EndsStructures(std::uint64_t level, std::string_view line) {
        if (static_cast<std::int64_t>(level) <= privateLevel_) {
            ClosePrivate();
        }
        if (anySubtrees_) {
            subtrees_.Take(line, subtrees_.LevelOf(line));
        }
    }

    // Ends the structure marked private, if one is open.
    void ClosePrivate() {
        if (privateLevel_ >= 0) {
            AddLinesGoing(privateFirstLink_, static_cast<std::uint32_t>(batch_.links.size()));
            privateLevel_ = -1;
        }
    }

    void AddLinesGoing(std::uint32_t begin, std::uint32_t end) {
        if (begin == end) {
            return;
        }
        auto& going = batch_.linesGoing;
        if (!going.empty() && going.back().second == begin) {
            going.back().second = end;
        } else {
            going.emplace_back(begin, end);
        }
    }

    // A restriction of this level, on this line, marks the structure it stands in private: at level 1, or
    // right below the level-0 line, the whole record; deeper, the nearest line above it of a lower level,
    // found by reading the lines back from it.
    void MarkPrivate(std::uint64_t level, std::string_view line) {
        // Within a structure marked already, it is part of it.
        if (batch_.records.empty() || privateLevel_ >= 0) {
            return;
        }
        const char* const lines = batch_.lines.data();
        std::size_t at = static_cast<std::size_t>(line.data() - lines);
        std::uint64_t linesBack = 0;
        std::uint64_t parentLevel = 0;
        while (level > 1 && at > recordStart_) {
            // The line before: its break ends at at, an LF after a CR with it.
            std::size_t end = at - 1;
            if (lines[end] == '\n' && end > recordStart_ && lines[end - 1] == '\r') {
                --end;
            }
            std::size_t start = end;
            while (start > recordStart_ && lines[start - 1] != '\n' && lines[start - 1] != '\r') {
                --start;
            }
            ++linesBack;
            at = start;
            std::size_t levelEnd = 0;
            const std::optional<std::uint64_t> before =
                ReadLevel(std::string_view(lines + start, end - start), levelEnd);
            if (before && *before < level) {
                parentLevel = *before;
                break;
            }
        }
        BatchRecord& record = batch_.records.back();
        if (level == 1 || parentLevel == 0) {
            if (record.xref.code != BatchXref::kNone || (record.flags & kBrokenXref)) {
                record.flags |= kPrivateMark;
            }
            return;
        }
        const auto lineInRecord =
            static_cast<std::uint32_t>(LinesBefore(static_cast<std::size_t>(line.data() - lines)) -
                                       linesBack);
        // The structure's links: those of the record that stand after its line.
        const auto firstLink = static_cast<std::uint32_t>(
            std::partition_point(batch_.links.begin() + recordFirstLink_, batch_.links.end(),
                                 [&](const BatchLink& link) { return link.target.start < at; }) -
            batch_.links.begin());
        // What was marked within this structure, which ended already, is part of it now.
        const auto recordNumber = static_cast<std::uint32_t>(batch_.records.size() - 1);
        auto& marks = batch_.privateStructures;
        while (!marks.empty() && marks.back().record == recordNumber && marks.back().line > lineInRecord) {
            marks.pop_back();
        }
        marks.push_back({recordNumber, lineInRecord});
        auto& going = batch_.linesGoing;
        while (!going.empty() && going.back().first >= firstLink) {
            going.pop_back();
        }
        if (!going.empty() && going.back().second > firstLink) {
            going.back().second = firstLink;
        }
        privateLevel_ = static_cast<std::int64_t>(parentLevel);
        privateFirstLink_ = firstLink;
    }

    // The lines of the record before the one that begins at this place in the batch, counted on from those
    // counted before (the places asked for only grow within a record).
    std::uint64_t LinesBefore(std::size_t at) {
        const char* const lines = batch_.lines.data();
        for (; countedUpTo_ < at; ++countedUpTo_) {
            if (lines[countedUpTo_] == '\n' ||
                (lines[countedUpTo_] == '\r' &&
                 (countedUpTo_ + 1 == at || lines[countedUpTo_ + 1] != '\n'))) {
                ++linesCounted_;
            }
        }
        return linesCounted_;
    }

    // A pointer line of this level was kept as this link: which pointer line it stands below, and whether it
    // goes with a subtree. The pointer lines whose structures are open are kept in order of level; those a
    // line since the last pointer line ended, or this one, are taken off.
    void PointerLine(std::uint64_t level, std::uint32_t link) {
        if (level == 1) {
            // Below the level-0 line only.
            openPointers_.clear();
        }
        while (!openPointers_.empty() && openPointers_.back().first >= minLevelSincePointer_) {
            openPointers_.pop_back();
        }
        if (!openPointers_.empty()) {
            batch_.pointerParents.emplace_back(link, openPointers_.back().second);
        }
        openPointers_.emplace_back(level, link);
        minLevelSincePointer_ = std::numeric_limits<std::uint64_t>::max();
        if (privateLevel_ < 0 && subtrees_.Inside()) {
            AddLinesGoing(link, link + 1);
        }
    }

    BatchXref XrefOf(std::string_view xref) {
        return XrefOf(
            xref, XrefTable::NumberedOf(xref, static_cast<std::size_t>(xref.data() - batch_.lines.data())));
    }

    BatchXref XrefOf(std::string_view xref, const XrefTable::Numbered& numbered) {
        // A batch ends at a level-0 line after about batchBytes; only a record of 4 GB gets this far.
        const auto at = static_cast<std::size_t>(xref.data() - batch_.lines.data());
        if (at > std::numeric_limits<std::uint32_t>::max()) {
            throw std::bad_alloc();
        }
        const auto start = static_cast<std::uint32_t>(at);
        if (numbered.prefix != 0) {
            if (const std::size_t p = PrefixOf(numbered.prefix); p < BatchXref::kPrefixes) {
                return {static_cast<std::uint32_t>(p) << BatchXref::kPrefixShift | numbered.number, start};
            }
        }
        return {BatchXref::kOtherXref | static_cast<std::uint32_t>(xref.size()), start};
    }

    // The number of the prefix among the batch's; kPrefixes when it has as many others already.
    std::size_t PrefixOf(std::uint64_t packed) {
        return NumberOfPrefix(batch_.prefixes, lastPrefix_, packed, BatchXref::kPrefixes,
                              [](std::uint64_t prefix) { return prefix; });
    }

    // The cross-reference of the line's one pointer, read from at, just after its tag; none when the line
    // has no such pointer.
    std::optional<BatchXref> PointerXref(std::string_view line, std::size_t at, std::string_view tag) {
        std::string_view pointer;
        XrefTable::Numbered numbered;
        if (XrefTable::SimplePointer(line, at, pointer, numbered)) {
            return XrefOf(pointer, numbered);
        }
        pointer = PointerAfterTag(line, at, tag);
        if (pointer.empty()) {
            return std::nullopt;
        }
        return XrefOf(pointer);
    }

    // A file has a handful of record tags, looked for one by one; any more (a file can give every record
    // its own) are looked up in a hash table.
    std::uint32_t TagNumber(std::string_view tag) {
        const std::size_t few = std::min(batch_.tags.size(), kFewTags);
        for (std::uint32_t t = 0; t < few; ++t) {
            if (EqualsUpperCased(tag, batch_.tags[t])) {
                return t;
            }
        }
        std::string upper = UpperCased(tag);
        if (batch_.tags.size() > kFewTags) {
            if (const auto found = moreTags_.find(upper); found != moreTags_.end()) {
                return found->second;
            }
        }
        const auto number = static_cast<std::uint32_t>(batch_.tags.size());
        if (number >= kFewTags) {
            moreTags_.emplace(upper, number);
        }
        batch_.tags.push_back(std::move(upper));
        return number;
    }

    // Keeps a link of the record, a line of level 1: of its tag's kind where the living rule follows it (FAMC
    // and FAMS of an individual, HUSB, WIFE and CHIL of a family), otherwise as a pointer.
    void AddLink(BatchRecord& record, TagKind tag, const BatchXref& target) {
        LinkKind kind = LinkKind::Pointer;
        if ((record.flags & kIndividual) && tag == TagKind::Famc) {
            kind = LinkKind::Famc;
        } else if ((record.flags & kIndividual) && tag == TagKind::Fams) {
            kind = LinkKind::Fams;
        } else if ((record.flags & kFamily) && tag == TagKind::Husb) {
            kind = LinkKind::Husb;
        } else if ((record.flags & kFamily) && tag == TagKind::Wife) {
            kind = LinkKind::Wife;
        } else if ((record.flags & kFamily) && tag == TagKind::Chil) {
            kind = LinkKind::Chil;
        }
        AddLink(record, kind, target, 1);
    }

    void AddLink(BatchRecord& record, LinkKind kind, const BatchXref& target, std::uint64_t level) {
        if (batch_.links.size() >= UINT32_MAX - 1) {
            throw std::bad_alloc();
        }
        batch_.links.push_back({target, kind});
        record.linksEnd = static_cast<std::uint32_t>(batch_.links.size());
        if (rules_.structures) {
            PointerLine(level, record.linksEnd - 1);
        }
    }

    Batch& batch_;
    const ReadingRules& rules_;
    const bool anySubtrees_;
    std::uint64_t textSizes_ = 0;  // bit n: a text of n bytes (63: of 63 or more)
    bool inDeathEvent_ = false;
    bool inBirth_ = false;
    std::size_t recordStart_ = 0;          // where the level-0 line of the record being read begins
    std::size_t countedUpTo_ = 0;          // the record's lines were counted up to here
    std::uint64_t linesCounted_ = 0;
    std::uint32_t recordFirstLink_ = 0;    // the batch's links before the record
    std::uint64_t minLevelSincePointer_ = 0;  // the lowest level of a line since the last pointer line
    std::vector<std::pair<std::uint64_t, std::uint32_t>> openPointers_;  // (level, link), levels rising
    Subtrees<char> subtrees_;  // the subtrees the run takes out, line by line as the run reads them
    std::int64_t privateLevel_ = -1;  // of the structure marked private being read; -1 for none
    static constexpr std::size_t kFewTags = 16;
    std::unordered_map<std::string, std::uint32_t> moreTags_;  // the tags after the first few, by number
    std::uint32_t privateFirstLink_ = 0;
    std::size_t lastPrefix_ = 0;  // the batch's prefix found last
};

}  // namespace

class RecordPlanner::Data {
public:
    Data(RecordRules rules, std::size_t batchBytes) : rules_(std::move(rules)), batchBytes_(batchBytes) {
        for (const std::string& text : rules_.recordTexts) {
            const std::string_view trimmed = Trimmed(text);
            std::size_t end = 0;
            if (IsPointer(trimmed) && NextWord(trimmed, end) == trimmed) {
                namedXrefs_.push_back(xrefs_.Code(trimmed));
            } else {
                reading_.upperTexts.push_back(UpperCased(trimmed));
            }
        }
        reading_.privateMarks = rules_.privateMarks;
        if (rules_.livingYears) {
            // The lowest year the living rule compares with: a parent's, 45 years before the longest life.
            reading_.datesTellAbove = rules_.currentYear - *rules_.livingYears - 45;
        }
        reading_.structures = rules_.DecidesRecords();
        if (reading_.structures) {
            reading_.subtreeTags = rules_.subtreeTags;
        }
    }

    void Line(std::string_view line) {
        current_.append(line);
        current_.push_back('\n');
        DispatchWhenFull();
    }

    void Lines(std::string_view wholeLines) {
        // Past a small file's worth, a batch takes at once what it can come to: one short of its size, and
        // the most lines one reading hands on (no more than the reader holds). So it grows once, into one
        // large page, and a small file takes little memory.
        if (current_.size() + wholeLines.size() > std::max(current_.capacity(), kSmallBatch)) {
            current_.reserve(std::max(batchBytes_ + LineReader::kDefaultHeldSize - 1,
                                      current_.size() + wholeLines.size()));
        }
        current_.append(wholeLines);
        DispatchWhenFull();
    }

    ~Data() { StopWorker(); }

    void Decide() {
        Finish();
        // From codes to indexes, in one pass over the records: the first record of a cross-reference decides
        // for it.
        xrefs_.EndReading();
        const std::uint32_t xrefCount = xrefs_.Indexes();
        graph_.firstRecordOf.assign(xrefCount, kNoRecord);
        for (std::uint32_t i = 0; i < graph_.Records(); ++i) {
            Record& record = graph_.records[i];
            if (record.xref != kNoRecord) {
                record.xref = xrefs_.Index(record.xref);
                if (graph_.firstRecordOf[record.xref] == kNoRecord) {
                    graph_.firstRecordOf[record.xref] = i;
                }
            }
        }
        for (const std::uint32_t code : namedXrefs_) {
            if (const std::uint32_t first = graph_.firstRecordOf[xrefs_.Index(code)]; first != kNoRecord) {
                graph_.records[first].flags |= kMatchesText;
            }
        }
        graph_.linkStart.push_back(static_cast<std::uint32_t>(graph_.links.size()));
        // Each link to the first record of its cross-reference.
        for (std::size_t l = 0; l < graph_.links.size(); ++l) {
            const Link link = graph_.links[l];
            const std::uint32_t first = graph_.firstRecordOf[xrefs_.Index(link.Target())];
            graph_.links[l] = Link::To(first == kNoRecord ? Link::kNoTarget : first, link.Kind());
        }
        const RecordDecisions decisions = DecideRecords(graph_, rules_);
        // A cross-reference goes as its first record does, kept as a bit that the run asks after.
        removedXrefs_.assign(xrefCount, false);
        for (std::uint32_t x = 0; x < xrefCount; ++x) {
            const std::uint32_t first = graph_.firstRecordOf[x];
            removedXrefs_[x] = first != kNoRecord && decisions.fate[first] == RecordFate::Removed;
        }
        MarkRuns(decisions);
        Count(decisions);
        // What only the decision needed goes before the run.
        for (const PrivateStructure& structure : graph_.privateStructures) {
            if (!(runs_[structure.record] & kRunRemoved)) {
                privateStructures_.push_back(structure);
            }
        }
        graph_ = RecordGraph();

    }

    std::uint8_t RunOf(std::uint64_t record) const {
        return record < runs_.size() ? runs_[record] : static_cast<std::uint8_t>(kRunPointersMayGo);
    }

    const std::vector<PrivateStructure>& PrivateStructures() const { return privateStructures_; }

    bool RemovesPointerTo(std::string_view xref) const { return Removed(xrefs_.Find(xref)); }

    bool RemovesPointerOfLine(std::string_view line, std::size_t at) const {
        // Most pointer lines are a one-word tag after one blank, and a pointer read in one pass.
        if (line.size() > at + 1 && line[at] == ' ' && !IsBlank(line[at + 1]) && line[at + 1] != '@') {
            std::size_t tagEnd = at + 2;
            while (tagEnd < line.size() && !IsBlank(line[tagEnd])) {
                ++tagEnd;
            }
            std::string_view pointer;
            XrefTable::Numbered numbered;
            if (XrefTable::SimplePointer(line, tagEnd, pointer, numbered)) {
                return Removed(xrefs_.Find(numbered, pointer));
            }
        }
        const std::string_view pointer = PointerOfLine(line, at);
        return !pointer.empty() && RemovesPointerTo(pointer);
    }

    std::uint64_t Records() const { return runs_.size(); }

    const RecordPlanCounts& Counts() const { return counts_; }

private:
    // Once the batch being filled is full, hands it on up to its last level-0 line, the one written as
    // such lines nearly always are: after a line break, a 0 and a blank. What follows starts the next.
    void DispatchWhenFull() {
        if (current_.size() < batchBytes_) {
            return;
        }
        const std::size_t lowest = std::max<std::size_t>(searchedUpTo_, 1);
        searchedUpTo_ = current_.size() - 1;
        for (std::size_t at = current_.size() - 1; at-- > lowest;) {
            if (current_[at] == '0' && IsBlank(current_[at + 1]) &&
                (current_[at - 1] == '\n' || current_[at - 1] == '\r')) {
                const LargeString next = current_.substr(at);
                current_.resize(at);
                Dispatch();
                current_.append(next);
                searchedUpTo_ = 0;
                return;
            }
        }
    }

    // Hands on the batch being filled, reads batches here while more wait than the other thread takes,
    // and takes over those read, in order. With too many handed on and not taken over (the other thread
    // is slow to end the first, as when the machine gives it little time), this thread waits for it, so that
    // their memory stays bounded.
    void Dispatch() {
        if (current_.empty()) {
            return;
        }
        std::unique_ptr<Batch> batch = SpareBatch();
        batch->lines.swap(current_);
        current_.clear();
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(batch.get());
        }
        order_.push_back(std::move(batch));
        changed_.notify_all();
        StartWorker();
        ReadWhileMoreThan(worker_.joinable() ? 1 : 0);
        TakeOverRead();
        while (order_.size() > kMostHandedOn) {
            ReadWhileMoreThan(0);
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return order_.front()->done; });
            }
            TakeOverRead();
        }
    }

    // A batch to fill: one taken over already, so that its memory is used again.
    std::unique_ptr<Batch> SpareBatch() {
        if (spareBatches_.empty()) {
            // Its lines grow as they are read into it, so that a small file takes little memory; once used,
            // a batch keeps what it took.
            return std::make_unique<Batch>();
        }
        std::unique_ptr<Batch> batch = std::move(spareBatches_.back());
        spareBatches_.pop_back();
        return batch;
    }

    void StartWorker() {
        // A file of one batch is read here.
        if (worker_.joinable() || stop_ || ++dispatched_ < 2 || std::thread::hardware_concurrency() == 1) {
            return;
        }
        try {
            worker_ = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            // No second thread: this one reads every batch.
        }
    }

    void Work() {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
                if (stop_) {
                    return;
                }
            }
            ReadWhileMoreThan(0);
        }
    }

    // Reads waiting batches here while more than this many wait.
    void ReadWhileMoreThan(std::size_t waiting) {
        for (;;) {
            Batch* batch = nullptr;
            {
                const std::lock_guard lock(mutex_);
                if (waiting_.size() <= waiting) {
                    return;
                }
                batch = waiting_.front();
                waiting_.pop_front();
            }
            Read(*batch);
        }
    }

    void Read(Batch& batch) {
        try {
            BatchReader(batch, reading_).Read();
        } catch (...) {
            batch.error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            batch.done = true;
        }
        changed_.notify_all();
    }

    // Takes over the batches read, from the first on, up to one not read yet.
    void TakeOverRead() {
        while (!order_.empty()) {
            {
                const std::lock_guard lock(mutex_);
                if (!order_.front()->done) {
                    return;
                }
            }
            Batch& batch = *order_.front();
            TakeOver(batch);
            batch.Clear();
            spareBatches_.push_back(std::move(order_.front()));
            order_.pop_front();
        }
    }

    // Hands on the last batch and takes over every batch, once read.
    void Finish() {
        Dispatch();
        ReadWhileMoreThan(0);
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] {
                return std::all_of(order_.begin(), order_.end(),
                                   [](const auto& batch) { return batch->done; });
            });
        }
        TakeOverRead();
        StopWorker();
        // The batches' memory is not needed for the decision nor the run.
        spareBatches_.clear();
        current_ = LargeString();
    }

    void StopWorker() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    // Takes over the records of a batch read: their cross-references and tags get the plan's numbers, in the
    // order of the file.
    void TakeOver(Batch& batch) {
        if (batch.error) {
            std::rethrow_exception(batch.error);
        }
        std::vector<std::uint32_t> tagOf;
        std::vector<bool> tagGoesWhole;  // whether its records go whatever they hold
        for (const std::string& tag : batch.tags) {
            tagOf.push_back(TagNumber(tag));
            tagGoesWhole.push_back(std::find(rules_.recordTags.begin(), rules_.recordTags.end(), tag) !=
                                   rules_.recordTags.end());
        }
        const std::string_view lines = batch.lines;
        std::array<std::size_t, BatchXref::kPrefixes> prefixOf{};
        for (std::size_t p = 0; p < batch.prefixes.size(); ++p) {
            prefixOf[p] = xrefs_.PrefixOf(batch.prefixes[p]);
        }
        auto code = [&](const BatchXref& xref) {
            if (xref.code & BatchXref::kOtherXref) {
                return xrefs_.Code(lines.substr(xref.start, xref.code & ~BatchXref::kOtherXref));
            }
            const std::size_t p = xref.code >> BatchXref::kPrefixShift;
            const std::uint32_t number = xref.code & ((1u << BatchXref::kPrefixShift) - 1);
            return xrefs_.CodeOfNumbered(prefixOf[p], number, [&] {
                return lines.substr(xref.start, XrefTable::SizeOf({batch.prefixes[p], number}));
            });
        };
        const auto linkBase = static_cast<std::uint32_t>(graph_.links.size());
        const auto recordBase = graph_.Records();
        // Record numbers stay below what a link can point to.
        if (graph_.links.size() + batch.links.size() >= UINT32_MAX - 1 ||
            graph_.records.size() + batch.records.size() >= Link::kNoTarget) {
            throw std::bad_alloc();
        }
        std::size_t link = 0;
        for (const BatchRecord& read : batch.records) {
            Record record;
            record.tag = tagOf[read.tag];
            record.flags = read.flags | (tagGoesWhole[read.tag] ? kTagGoesWhole : 0);
            record.earliestYear = read.earliestYear;
            if (read.xref.code != BatchXref::kNone) {
                record.xref = code(read.xref);
            }
            graph_.linkStart.push_back(static_cast<std::uint32_t>(graph_.links.size()));
            graph_.records.push_back(record);
            for (; link < read.linksEnd; ++link) {
                graph_.links.push_back(Link::To(code(batch.links[link].target), batch.links[link].kind));
            }
        }
        for (const auto& [line, above] : batch.pointerParents) {
            graph_.pointerParents.emplace_back(linkBase + line, linkBase + above);
        }
        for (const auto& [begin, end] : batch.linesGoing) {
            graph_.linesGoing.emplace_back(linkBase + begin, linkBase + end);
        }
        for (const PrivateStructure& structure : batch.privateStructures) {
            graph_.privateStructures.push_back({recordBase + structure.record, structure.line});
        }
    }

    // The plan's number of a tag a batch read, upper-cased, by which the removed records are counted. A
    // file can give every record a tag of its own: past the first kNamedKinds, the tags share the number
    // kOtherKinds, and are counted together.
    std::uint32_t TagNumber(const std::string& upper) {
        std::string key = TextKey(upper);
        auto found = tagNumbers_.find(key);
        if (found != tagNumbers_.end()) {
            return found->second;
        }
        if (tags_.size() == kNamedKinds) {
            return kOtherKinds;
        }
        const auto number = static_cast<std::uint32_t>(tags_.size());
        tags_.push_back(key);
        tagNumbers_.emplace(std::move(key), number);
        return number;
    }

    // Whether the record of the cross-reference with this index goes; no for kNone.
    bool Removed(std::uint32_t xref) const { return xref != kNone && removedXrefs_[xref]; }

    // What the run does with each record's lines. Only in a record that stays and has a pointer line to one
    // that goes can a pointer line go, so the run looks at no other record's pointers.
    void MarkRuns(const RecordDecisions& decisions) {
        runs_.assign(graph_.Records(), 0);
        for (std::uint32_t r = 0; r < graph_.Records(); ++r) {
            const RecordFate fate = decisions.fate[r];
            if (fate == RecordFate::Removed) {
                runs_[r] = kRunRemoved;
                continue;
            }
            if (fate == RecordFate::LinksOnly || fate == RecordFate::Placeholder) {
                runs_[r] = kRunLinksOnly | ((graph_.records[r].flags & kFamily) ? kRunFamily : 0);
            }
            if (decisions.pointsToRemoved[r]) {
                runs_[r] |= kRunPointersMayGo;
            }
        }
        for (const PrivateStructure& structure : graph_.privateStructures) {
            runs_[structure.record] |= kRunPrivateStructures;
        }
    }

    void Count(const RecordDecisions& decisions) {
        // The tags with a name of their own, and then the others together.
        const std::size_t kinds = tags_.size() + 1;
        std::vector<std::uint64_t> byTag(kinds, 0);
        std::vector<std::uint64_t> byReason(kinds * kRemovalReasons, 0);
        for (std::uint32_t r = 0; r < graph_.Records(); ++r) {
            if (decisions.fate[r] == RecordFate::Removed) {
                // kOtherKinds is tags_.size() once that many have a name.
                const std::uint32_t tag = graph_.records[r].tag;
                ++byTag[tag];
                ++byReason[static_cast<std::size_t>(decisions.reason[r]) * kinds + tag];
            }
        }
        for (std::size_t t = 0; t < tags_.size(); ++t) {
            if (byTag[t] > 0) {
                counts_.removedByTag.emplace_back(ShownText(tags_[t]), byTag[t]);
            }
            for (int reason = 0; reason < kRemovalReasons; ++reason) {
                if (const std::uint64_t n = byReason[reason * kinds + t]; n > 0) {
                    counts_.removedByReason[reason].emplace_back(ShownText(tags_[t]), n);
                }
            }
        }
        counts_.removedOfOtherKinds = byTag[tags_.size()];
        for (int reason = 0; reason < kRemovalReasons; ++reason) {
            counts_.removedOfOtherKindsByReason[reason] = byReason[reason * kinds + tags_.size()];
        }
        std::copy(std::begin(decisions.verdicts), std::end(decisions.verdicts), std::begin(counts_.verdicts));
        counts_.familiesShortened = decisions.familiesShortened;
        counts_.placeholders = decisions.placeholders;
    }

    RecordRules rules_;
    ReadingRules reading_;
    std::vector<std::uint32_t> namedXrefs_;
    XrefTable xrefs_;
    static constexpr std::uint32_t kNamedKinds = 256;
    static constexpr std::uint32_t kOtherKinds = kNamedKinds;
    std::vector<std::string> tags_;  // by number, up to kNamedKinds
    std::map<std::string, std::uint32_t> tagNumbers_;
    RecordGraph graph_;

    std::vector<bool> removedXrefs_;
    LargeVector<std::uint8_t> runs_;  // per record, its RecordRunFlag bits
    std::vector<PrivateStructure> privateStructures_;
    RecordPlanCounts counts_;
    // The lines read are handed on in batches of whole records, read by this thread and one more; what
    // they hold is taken over in their order.
    static constexpr std::size_t kMostHandedOn = 4;
    static constexpr std::size_t kSmallBatch = 64 * 1024;
    std::size_t batchBytes_;
    LargeString current_;                               // the batch being filled
    std::size_t searchedUpTo_ = 0;                      // in it, for a level-0 line
    std::vector<std::unique_ptr<Batch>> spareBatches_;  // taken over
    std::deque<std::unique_ptr<Batch>> order_;          // handed on and not yet taken over, in order
    std::deque<Batch*> waiting_;                        // not yet being read
    std::mutex mutex_;                                  // over waiting_, each batch's done and stop_
    std::condition_variable changed_;
    std::thread worker_;
    std::uint64_t dispatched_ = 0;  // batches handed on
    bool stop_ = false;
};

RecordPlanner::RecordPlanner(RecordRules rules, std::size_t batchBytes)
    : data_(std::make_unique<Data>(std::move(rules), batchBytes)) {}

RecordPlanner::~RecordPlanner() = default;

void RecordPlanner::Line(std::string_view line) {
    data_->Line(line);
}

void RecordPlanner::Lines(std::string_view wholeLines) {
    data_->Lines(wholeLines);
}

void RecordPlanner::Decide() {
    data_->Decide();
}

bool RecordPlanner::RemovesRecord(std::uint64_t record) const {
    return record < data_->Records() && (data_->RunOf(record) & kRunRemoved);
}

bool RecordPlanner::RecordPointsToRemoved(std::uint64_t record) const {
    return (data_->RunOf(record) & kRunPointersMayGo) != 0;
}

std::uint8_t RecordPlanner::RunOf(std::uint64_t record) const {
    return data_->RunOf(record);
}

const std::vector<PrivateStructure>& RecordPlanner::PrivateStructures() const {
    return data_->PrivateStructures();
}

bool RecordPlanner::RemovesPointerTo(std::string_view xref) const {
    return data_->RemovesPointerTo(xref);
}

bool RecordPlanner::RemovesPointerOfLine(std::string_view line, std::size_t at) const {
    return data_->RemovesPointerOfLine(line, at);
}

std::uint64_t RecordPlanner::Records() const {
    return data_->Records();
}

const RecordPlanCounts& RecordPlanner::Counts() const {
    return data_->Counts();
}

}  // namespace wiedhaak
