// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordPlan.h"

#include "GedcomLine.h"
#include "TextOps.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>

namespace wiedhaak {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::int16_t kNoYear = std::numeric_limits<std::int16_t>::max();

// The tags the plan looks for, told apart by one comparison of their four letters in any case.
enum class TagKind : std::uint8_t { Other, Deat, Buri, Crem, Birt, Date, Plac, Famc, Fams, Husb, Wife, Chil };

constexpr std::uint32_t FourLetters(const char (&tag)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3])) << 24;
}

TagKind KindOf(std::string_view tag) {
    if (tag.size() != 4) {
        return TagKind::Other;
    }
    std::uint32_t letters = 0;
    for (int i = 0; i < 4; ++i) {
        letters |= static_cast<std::uint32_t>(static_cast<unsigned char>(tag[i])) << (8 * i);
    }
    // Clearing bit 5 upper-cases a to z; of the bytes it changes, only those letters then equal a capital.
    letters &= 0xDFDFDFDFu;
    switch (letters) {
        case FourLetters("DEAT"):
            return TagKind::Deat;
        case FourLetters("BURI"):
            return TagKind::Buri;
        case FourLetters("CREM"):
            return TagKind::Crem;
        case FourLetters("BIRT"):
            return TagKind::Birt;
        case FourLetters("DATE"):
            return TagKind::Date;
        case FourLetters("PLAC"):
            return TagKind::Plac;
        case FourLetters("FAMC"):
            return TagKind::Famc;
        case FourLetters("FAMS"):
            return TagKind::Fams;
        case FourLetters("HUSB"):
            return TagKind::Husb;
        case FourLetters("WIFE"):
            return TagKind::Wife;
        case FourLetters("CHIL"):
            return TagKind::Chil;
        default:
            return TagKind::Other;
    }
}

bool TagIs(std::string_view tag, std::string_view upper) {
    return EqualsUpperCased(tag, upper);
}

enum class LinkKind : std::uint8_t { Famc, Fams, Husb, Wife, Chil };

// A link of a record: the cross-reference it points to (its code while reading, its index after), with its
// kind in the top bits.
struct Link {
    std::uint32_t packed;

    std::uint32_t Target() const { return packed & kTargetMask; }
    LinkKind Kind() const { return static_cast<LinkKind>(packed >> 29); }
    static constexpr std::uint32_t kTargetMask = (1u << 29) - 1;
};

enum RecordFlag : std::uint8_t {
    kIndividual = 1,
    kFamily = 2,
    kDeathRecorded = 4,
    kBornDated = 8,
    kMatchesText = 16,
};

struct Record {
    std::uint32_t xref = kNone;
    std::uint32_t tag = 0;  // its number among the tags seen
    std::int16_t earliestYear = kNoYear;
    std::uint8_t flags = 0;
};

// An array that grows by chunks and never moves what it holds: growing it copies nothing, and memory is
// taken as it fills. What a plan holds per record and per link is written once and read a few times.
template <typename T>
class ChunkedArray {
public:
    void push_back(const T& value) {
        if (size_ == chunks_.size() * kChunk) {
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
        }
        (*this)[size_++] = value;
    }
    T& operator[](std::size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    const T& operator[](std::size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    T& back() { return (*this)[size_ - 1]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    static constexpr unsigned kChunkBits = 14;
    static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;

    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

// Cross-references and their numbers in an open-addressing table whose slots hold a short cross-reference
// (up to 11 bytes) themselves, so that a look-up mostly reads one slot; a longer one is kept in a run of
// bytes, its slot holding a fingerprint and where it stands.
class HashedXrefs {
public:
    // The number of the cross-reference; when it has none yet, newId() gives it one.
    template <typename NewId>
    std::uint32_t Intern(std::string_view xref, NewId&& newId) {
        // At most seven slots in ten taken.
        if (10 * (static_cast<std::uint64_t>(held_) + 1) > 7 * slots_.size()) {
            Grow();
        }
        const std::uint64_t hash = Hash(xref);
        Entry& entry = slots_[Slot(xref, hash)];
        if (entry.id == 0) {
            const std::uint32_t id = newId();
            entry = Made(xref, hash);
            entry.id = id + 1;
            ++held_;
        }
        return entry.id - 1;
    }

    std::uint32_t Find(std::string_view xref) const {
        if (slots_.empty()) {
            return kNone;
        }
        const std::uint32_t id = slots_[Slot(xref, Hash(xref))].id;
        return id == 0 ? kNone : id - 1;
    }

private:
    static constexpr std::size_t kInline = 11;
    static constexpr std::uint8_t kLong = 0xFF;

    struct Entry {
        std::uint32_t id = 0;      // the number plus one; 0 for an empty slot
        std::uint8_t size = 0;     // of a short cross-reference; kLong for a long one
        char bytes[kInline] = {};  // a short one; of a long one its fingerprint, start and size (4 + 4 + 3)
    };
    static_assert(sizeof(Entry) == 16);

    static std::uint64_t Hash(std::string_view xref) { return std::hash<std::string_view>()(xref); }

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

    Entry Made(std::string_view xref, std::uint64_t hash) {
        Entry entry;
        if (xref.size() <= kInline) {
            entry.size = static_cast<std::uint8_t>(xref.size());
            std::memcpy(entry.bytes, xref.data(), xref.size());
            return entry;
        }
        if (long_.size() + xref.size() > UINT32_MAX || xref.size() >= (1u << 24)) {
            throw std::bad_alloc();
        }
        const LongPlace place{static_cast<std::uint32_t>(hash >> 32),
                              static_cast<std::uint32_t>(long_.size()),
                              static_cast<std::uint32_t>(xref.size())};
        long_.append(xref);
        entry.size = kLong;
        std::memcpy(entry.bytes, &place.fingerprint, 4);
        std::memcpy(entry.bytes + 4, &place.start, 4);
        std::memcpy(entry.bytes + 8, &place.size, 3);
        return entry;
    }

    std::string_view KeyOf(const Entry& entry) const {
        if (entry.size != kLong) {
            return std::string_view(entry.bytes, entry.size);
        }
        const LongPlace place = PlaceOf(entry);
        return std::string_view(long_).substr(place.start, place.size);
    }

    bool Holds(const Entry& entry, std::string_view xref, std::uint64_t hash) const {
        if (xref.size() <= kInline) {
            return entry.size == xref.size() && std::memcmp(entry.bytes, xref.data(), xref.size()) == 0;
        }
        return entry.size == kLong && PlaceOf(entry).fingerprint == static_cast<std::uint32_t>(hash >> 32) &&
               KeyOf(entry) == xref;
    }

    std::size_t Slot(std::string_view xref, std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        while (slots_[slot].id != 0 && !Holds(slots_[slot], xref, hash)) {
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
                slots_[Slot(key, Hash(key))] = entry;
            }
        }
    }

    std::string long_;  // the long cross-references, one after the other
    std::vector<Entry> slots_;
    std::uint32_t held_ = 0;
};

// Cross-references, each given a code as it is read and, once the reading is over, an index from 0 on for
// arrays. Most programs write them as a few letters and a number ("@I12@", "@F3@"): their code is made of
// the two without a look-up, so that reading does not wait on memory, and their index is the number's place
// in a range per prefix. The others, and numbers far beyond how many cross-references there can be, go to a
// hash table.
class XrefTable {
public:
    // Codes, and so indexes, stay below this: the rest of a 32-bit word is left for a link's kind.
    static constexpr std::uint32_t kCodes = 1u << 29;

    std::uint32_t Code(std::string_view xref) {
        ++given_;
        const Numbered numbered = NumberedOf(xref);
        if (numbered.prefix == 0) {
            return Hashed(xref);
        }
        const std::size_t p = PrefixOf(numbered.prefix);
        if (p == kNoPrefix) {
            return Hashed(xref);
        }
        Prefix& prefix = prefixes_[p];
        if (numbered.number >= prefix.extent) {
            // The ranges together stay within a few slots per cross-reference given.
            const std::uint64_t grown = extents_ + numbered.number + 1 - prefix.extent;
            if (grown > 4 * given_ + kFreeSlots || grown + hashedIds_ >= kCodes - 1) {
                prefix.someHashed = true;
                return Hashed(xref);
            }
            extents_ = grown;
            prefix.extent = numbered.number + 1;
        }
        // One refused while its range was smaller is in the hash table.
        if (prefix.someHashed) {
            if (const std::uint32_t id = hashed_.Find(xref); id != kNone) {
                return id;
            }
        }
        return kNumbered | static_cast<std::uint32_t>(p) << kNumberBits | numbered.number;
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
    std::uint32_t Find(std::string_view xref) const {
        const Numbered numbered = NumberedOf(xref);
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
    static constexpr std::uint32_t kNumbered = 1u << 28;
    static constexpr unsigned kNumberBits = 24;
    static constexpr std::uint32_t kNumberCap = 1u << kNumberBits;
    static constexpr std::size_t kMaxPrefixes = 16;
    static constexpr std::size_t kMaxPrefixSize = 8;
    static constexpr std::size_t kNoPrefix = kMaxPrefixes;
    static constexpr std::uint64_t kFreeSlots = 1u << 20;

    struct Numbered {
        // The bytes of its prefix, the first in the lowest; 0 when the cross-reference is not so written.
        // A word holds no blank, so no byte 0 either: the bytes tell the prefix's size.
        std::uint64_t prefix = 0;
        std::uint32_t number = 0;
    };

    // "@PREFIX123@": the number is the digits at the end, without leading zeros (which belong to the prefix,
    // so that "@I0012@" and "@I12@" stay apart), or the last 0 of only zeros; below kNumberCap.
    static Numbered NumberedOf(std::string_view xref) {
        if (xref.size() < 4 || xref.front() != '@' || xref.back() != '@') {
            return {};
        }
        const std::string_view inside = xref.substr(1, xref.size() - 2);
        std::size_t digits = inside.size();
        while (digits > 0 && inside[digits - 1] >= '0' && inside[digits - 1] <= '9') {
            --digits;
        }
        while (digits + 1 < inside.size() && inside[digits] == '0') {
            ++digits;
        }
        const std::string_view prefix = inside.substr(0, digits);
        const std::string_view number = inside.substr(digits);
        if (prefix.empty() || prefix.size() > kMaxPrefixSize || number.empty() || number.size() > 8) {
            return {};
        }
        std::uint64_t packed = 0;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (prefix[i] == '@' || IsBlank(prefix[i])) {
                return {};
            }
            packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(prefix[i])) << (8 * i);
        }
        std::uint32_t value = 0;
        for (char c : number) {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        if (value >= kNumberCap) {
            return {};
        }
        return {packed, value};
    }

    struct Prefix {
        std::uint64_t packed = 0;  // its bytes, as Numbered has them
        std::uint32_t extent = 0;  // one more than the largest number coded
        std::uint32_t base = 0;    // the index of its number 0
        bool someHashed = false;   // a number of it went to the hash table
    };

    // The number of the prefix, made when there is room for another; kNoPrefix when there is not.
    std::size_t PrefixOf(std::uint64_t packed) {
        if (last_ < prefixes_.size() && prefixes_[last_].packed == packed) {
            return last_;
        }
        for (std::size_t p = 0; p < prefixes_.size(); ++p) {
            if (prefixes_[p].packed == packed) {
                return last_ = p;
            }
        }
        if (prefixes_.size() == kMaxPrefixes) {
            return kNoPrefix;
        }
        prefixes_.push_back({packed});
        return last_ = prefixes_.size() - 1;
    }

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
    std::size_t at = 0;
    std::optional<int> largest;
    std::string_view word = NextWord(date, at);
    if (TagIs(word, "AFT")) {
        return std::nullopt;
    }
    for (; !word.empty(); word = NextWord(date, at)) {
        // Three or four digits, alone or before the / of a dual year.
        std::size_t digits = 0;
        int year = 0;
        while (digits < word.size() && digits < 5 && word[digits] >= '0' && word[digits] <= '9') {
            year = year * 10 + (word[digits] - '0');
            ++digits;
        }
        if (digits >= 3 && digits <= 4 && (digits == word.size() || word[digits] == '/')) {
            largest = std::max(largest.value_or(year), year);
        }
    }
    return largest;
}

class RecordPlanner::Data {
public:
    explicit Data(RecordRules rules) : rules_(std::move(rules)) {
        for (const std::string& text : rules_.recordTexts) {
            const std::string_view trimmed = Trimmed(text);
            std::size_t end = 0;
            if (IsPointer(trimmed) && NextWord(trimmed, end) == trimmed) {
                namedXrefs_.push_back(xrefs_.Code(trimmed));
            } else {
                upperTexts_.push_back(UpperCased(trimmed));
            }
        }
    }

    void Line(std::string_view line) {
        std::optional<std::uint64_t> level;
        std::size_t at = 0;
        std::string_view tag;
        TagKind kind = TagKind::Other;
        if (line.size() > 2 && line[0] >= '1' && line[0] <= '9' && line[1] == ' ' && !IsBlank(line[2]) &&
            line[2] != '@') {
            // Most lines: a one-digit level, a blank and the tag. Only a tag of four units can be one looked
            // for (a blank among them never equals a letter).
            level = static_cast<std::uint64_t>(line[0] - '0');
            if (line.size() >= 6 && (line.size() == 6 || IsBlank(line[6]))) {
                tag = line.substr(2, 4);
                at = 6;
                kind = KindOf(tag);
            }
        } else {
            level = ReadLevel(line, at);
            if (level == 0u) {
                StartRecord(line, at);
                return;
            }
            if (level) {
                tag = TagOfLine(line, at);
                kind = KindOf(tag);
            }
        }
        if (records_.empty()) {
            return;  // before the first record: belongs to none
        }
        Record& record = records_.back();
        if (!upperTexts_.empty() && !(record.flags & kMatchesText) && MatchesText(line)) {
            record.flags |= kMatchesText;
        }
        if (!level) {
            return;
        }
        // The value: the rest of the line, after one blank.
        const std::string_view value = line.substr(std::min(at + 1, line.size()));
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
                    if (MayEndInPointer(line, at)) {
                        if (const std::string_view pointer = PointerAfterTag(line, at, tag);
                            !pointer.empty()) {
                            AddLink(record.flags, kind, pointer);
                        }
                    }
                    break;
                default:
                    break;
            }
        } else if (*level == 2 && inDeathEvent_ && (kind == TagKind::Date || kind == TagKind::Plac)) {
            record.flags |= kDeathRecorded;
        }
        if (kind == TagKind::Date) {
            if (const std::optional<int> year = CountingYear(value)) {
                record.earliestYear = static_cast<std::int16_t>(std::min<int>(record.earliestYear, *year));
                if (*level == 2 && inBirth_) {
                    record.flags |= kBornDated;
                }
            }
        }
    }

    void Decide() {
        // From codes to indexes.
        xrefs_.EndReading();
        const std::uint32_t xrefCount = xrefs_.Indexes();
        for (std::size_t i = 0; i < records_.size(); ++i) {
            Record& record = records_[i];
            if (record.xref != kNone) {
                record.xref = xrefs_.Index(record.xref);
            }
        }
        for (std::size_t i = 0; i < links_.size(); ++i) {
            Link& link = links_[i];
            link.packed = (link.packed & ~Link::kTargetMask) | xrefs_.Index(link.Target());
        }
        for (std::uint32_t& xref : namedXrefs_) {
            xref = xrefs_.Index(xref);
        }
        // The first record of a cross-reference decides for it.
        recordOf_.assign(xrefCount, kNone);
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            if (records_[i].xref != kNone && recordOf_[records_[i].xref] == kNone) {
                recordOf_[records_[i].xref] = i;
            }
        }
        removedRecords_.assign(records_.size(), false);
        for (std::uint32_t id : namedXrefs_) {
            Remove(id);
        }
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            if (records_[i].flags & kMatchesText) {
                removedRecords_[i] = true;
            }
        }
        EndLinks();
        if (rules_.livingYears) {
            DecideLiving();
        }
        RemoveOrphanedFamilies();
        // What only the decision needed goes before the run.
        links_ = {};
        linkStart_ = {};
        // A record with a cross-reference goes as its first record does, so that the pointers to it go too.
        removedXrefs_.assign(xrefCount, false);
        for (std::uint32_t id = 0; id < xrefCount; ++id) {
            removedXrefs_[id] = recordOf_[id] != kNone && removedRecords_[recordOf_[id]];
        }
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            if (records_[i].xref != kNone && removedXrefs_[records_[i].xref]) {
                removedRecords_[i] = true;
            }
        }
        CountRemoved();
    }

    bool RemovesRecord(std::uint64_t record) const {
        return record < removedRecords_.size() && removedRecords_[record];
    }

    bool RemovesPointerTo(std::string_view xref) const {
        const std::uint32_t id = xrefs_.Find(xref);
        return id != kNone && removedXrefs_[id];
    }

    std::uint64_t Records() const { return records_.size(); }

    const RecordPlanCounts& Counts() const { return counts_; }

private:
    // Starts a record at a level-0 line, read up to at.
    void StartRecord(std::string_view line, std::size_t at) {
        inDeathEvent_ = false;
        inBirth_ = false;
        Record record;
        std::string_view tag = NextWord(line, at);
        if (tag.size() > 1 && tag.front() == '@' && tag.back() == '@') {
            record.xref = xrefs_.Code(tag);
            tag = NextWord(line, at);
        }
        record.tag = TagNumber(tag);
        if (TagIs(tag, "INDI")) {
            record.flags |= kIndividual;
        } else if (TagIs(tag, "FAM")) {
            record.flags |= kFamily;
        }
        if ((!upperTexts_.empty() && MatchesText(line)) || tagGoesWhole_[record.tag]) {
            record.flags |= kMatchesText;
        }
        if (links_.size() >= UINT32_MAX || records_.size() >= kNone - 1) {
            throw std::bad_alloc();
        }
        linkStart_.push_back(static_cast<std::uint32_t>(links_.size()));
        records_.push_back(record);
    }

    bool MatchesText(std::string_view line) const {
        const std::string_view trimmed = Trimmed(line);
        for (const std::string& text : upperTexts_) {
            if (EqualsUpperCased(trimmed, text)) {
                return true;
            }
        }
        return false;
    }

    std::uint32_t TagNumber(std::string_view tag) {
        // A file has a few kinds of record: those are looked through first.
        for (std::uint32_t t = 0; t < std::min<std::size_t>(tags_.size(), kFewTags); ++t) {
            if (EqualsUpperCased(tag, tags_[t])) {
                return t;
            }
        }
        const std::string upper = UpperCased(tag);
        auto found = tagNumbers_.find(upper);
        if (found != tagNumbers_.end()) {
            return found->second;
        }
        const auto number = static_cast<std::uint32_t>(tags_.size());
        tags_.push_back(upper);
        tagGoesWhole_.push_back(std::find(rules_.recordTags.begin(), rules_.recordTags.end(), upper) !=
                                rules_.recordTags.end());
        tagNumbers_.emplace(upper, number);
        return number;
    }

    void AddLink(std::uint8_t flags, TagKind tag, std::string_view target) {
        LinkKind kind;
        if ((flags & kIndividual) && tag == TagKind::Famc) {
            kind = LinkKind::Famc;
        } else if ((flags & kIndividual) && tag == TagKind::Fams) {
            kind = LinkKind::Fams;
        } else if ((flags & kFamily) && tag == TagKind::Husb) {
            kind = LinkKind::Husb;
        } else if ((flags & kFamily) && tag == TagKind::Wife) {
            kind = LinkKind::Wife;
        } else if ((flags & kFamily) && tag == TagKind::Chil) {
            kind = LinkKind::Chil;
        } else {
            return;
        }
        links_.push_back({xrefs_.Code(target) | static_cast<std::uint32_t>(kind) << 29});
    }

    void Remove(std::uint32_t xref) {
        if (xref < recordOf_.size() && recordOf_[xref] != kNone) {
            removedRecords_[recordOf_[xref]] = true;
        }
    }

    // The links come in the order of their records: each record's run of them ends where the next begins.
    void EndLinks() { linkStart_.push_back(static_cast<std::uint32_t>(links_.size())); }

    // Calls visit with the record each link of the kind from this record points to, for the links whose
    // target is a record of the file; stops as soon as visit returns true, and returns whether it did.
    template <typename Visit>
    bool AnyLinked(std::uint32_t record, LinkKind kind, Visit visit) const {
        for (std::size_t i = linkStart_[record]; i < linkStart_[record + 1]; ++i) {
            const Link link = links_[i];
            if (link.Kind() == kind && recordOf_[link.Target()] != kNone && visit(recordOf_[link.Target()])) {
                return true;
            }
        }
        return false;
    }

    bool DatedBy(std::uint32_t record, int year) const { return records_[record].earliestYear <= year; }

    LifeVerdict Verdict(std::uint32_t person) const {
        const int y = rules_.currentYear;
        const int n = *rules_.livingYears;
        const Record& record = records_[person];
        if (record.flags & kDeathRecorded) {
            return LifeVerdict::DeathRecorded;
        }
        if (DatedBy(person, y - n)) {
            return LifeVerdict::OldDate;
        }
        if (record.flags & kBornDated) {
            return LifeVerdict::LivingBornDated;
        }
        const bool oldParent = AnyLinked(person, LinkKind::Famc, [&](std::uint32_t family) {
            auto old = [&](std::uint32_t parent) { return DatedBy(parent, y - n - 45); };
            return AnyLinked(family, LinkKind::Husb, old) || AnyLinked(family, LinkKind::Wife, old);
        });
        if (oldParent) {
            return LifeVerdict::OldParent;
        }
        const bool oldFamily = AnyLinked(person, LinkKind::Fams, [&](std::uint32_t family) {
            if (DatedBy(family, y - n + 10)) {
                return true;
            }
            auto oldPartner = [&](std::uint32_t partner) {
                return partner != person && DatedBy(partner, y - n - 40);
            };
            if (AnyLinked(family, LinkKind::Husb, oldPartner) ||
                AnyLinked(family, LinkKind::Wife, oldPartner)) {
                return true;
            }
            return AnyLinked(family, LinkKind::Chil, [&](std::uint32_t child) {
                return DatedBy(child, y - n + 15) ||
                       AnyLinked(child, LinkKind::Fams, [&](std::uint32_t childFamily) {
                           return AnyLinked(childFamily, LinkKind::Chil, [&](std::uint32_t grandchild) {
                               return DatedBy(grandchild, y - n + 30);
                           });
                       });
            });
        });
        if (oldFamily) {
            return LifeVerdict::OldFamily;
        }
        return record.earliestYear == kNoYear ? LifeVerdict::LivingUndated : LifeVerdict::LivingOther;
    }

    void DecideLiving() {
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            // A second record of a cross-reference goes as the first does; one that goes already is no
            // question of life.
            if (!(records_[i].flags & kIndividual) || removedRecords_[i] ||
                (records_[i].xref != kNone && recordOf_[records_[i].xref] != i)) {
                continue;
            }
            const LifeVerdict verdict = Verdict(i);
            ++counts_.verdicts[static_cast<int>(verdict)];
            if (verdict >= LifeVerdict::LivingBornDated) {
                removedRecords_[i] = true;
            }
        }
    }

    // A family whose partners all go, or that has none and whose children all go, goes too: its dates and
    // places would tell about them.
    void RemoveOrphanedFamilies() {
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            if (!(records_[i].flags & kFamily) || removedRecords_[i]) {
                continue;
            }
            int partners = 0;
            int partnersGone = 0;
            int children = 0;
            int childrenGone = 0;
            for (std::size_t l = linkStart_[i]; l < linkStart_[i + 1]; ++l) {
                const Link link = links_[l];
                const std::uint32_t target = recordOf_[link.Target()];
                const bool gone = target != kNone && removedRecords_[target];
                if (link.Kind() == LinkKind::Husb || link.Kind() == LinkKind::Wife) {
                    ++partners;
                    partnersGone += gone;
                } else if (link.Kind() == LinkKind::Chil) {
                    ++children;
                    childrenGone += gone;
                }
            }
            if (partners > 0 ? partnersGone == partners : children > 0 && childrenGone == children) {
                removedRecords_[i] = true;
            }
        }
    }

    void CountRemoved() {
        std::vector<std::uint64_t> byTag(tags_.size(), 0);
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            if (removedRecords_[i]) {
                ++byTag[records_[i].tag];
            }
        }
        for (std::size_t t = 0; t < tags_.size(); ++t) {
            if (byTag[t] > 0) {
                counts_.removedByTag.emplace_back(tags_[t], byTag[t]);
            }
        }
    }

    RecordRules rules_;
    std::vector<std::string> upperTexts_;
    std::vector<std::uint32_t> namedXrefs_;
    XrefTable xrefs_;
    std::vector<std::string> tags_;
    std::vector<bool> tagGoesWhole_;  // per tag, whether its records go whatever they hold
    std::map<std::string, std::uint32_t> tagNumbers_;
    static constexpr std::size_t kFewTags = 16;
    ChunkedArray<Record> records_;
    ChunkedArray<Link> links_;
    ChunkedArray<std::uint32_t> linkStart_;  // per record, where its links begin; one more at the end
    std::vector<std::uint32_t> recordOf_;
    std::vector<bool> removedRecords_;
    std::vector<bool> removedXrefs_;
    bool inDeathEvent_ = false;
    bool inBirth_ = false;
    RecordPlanCounts counts_;
};

RecordPlanner::RecordPlanner(RecordRules rules) : data_(std::make_unique<Data>(std::move(rules))) {}

RecordPlanner::~RecordPlanner() = default;

void RecordPlanner::Line(std::string_view line) {
    data_->Line(line);
}

void RecordPlanner::Decide() {
    data_->Decide();
}

bool RecordPlanner::RemovesRecord(std::uint64_t record) const {
    return data_->RemovesRecord(record);
}

bool RecordPlanner::RemovesPointerTo(std::string_view xref) const {
    return data_->RemovesPointerTo(xref);
}

std::uint64_t RecordPlanner::Records() const {
    return data_->Records();
}

const RecordPlanCounts& RecordPlanner::Counts() const {
    return data_->Counts();
}

}  // namespace wiedhaak
