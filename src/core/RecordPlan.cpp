// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordPlan.h"

#include "GedcomLine.h"
#include "TextOps.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <new>

namespace wiedhaak {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::int16_t kNoYear = std::numeric_limits<std::int16_t>::max();

// The parts of a line the plan reads: its level, its cross-reference, its tag, its value (the rest, after
// one blank) and where its level ends. A line without a level has none of them.
struct LineParts {
    std::optional<std::uint64_t> level;
    std::size_t afterLevel = 0;
    std::string_view xref;
    std::string_view tag;
    std::string_view value;
};

LineParts Parse(std::string_view line) {
    LineParts parts;
    std::size_t at = 0;
    parts.level = ReadLevel(line, at);
    if (!parts.level) {
        return parts;
    }
    parts.afterLevel = at;
    std::string_view word = NextWord(line, at);
    if (word.size() > 1 && word.front() == '@' && word.back() == '@') {
        parts.xref = word;
        word = NextWord(line, at);
    }
    parts.tag = word;
    if (at < line.size()) {
        ++at;  // the one blank between tag and value
    }
    parts.value = line.substr(std::min(at, line.size()));
    return parts;
}

bool TagIs(std::string_view tag, std::string_view upper) {
    return EqualsUpperCased(tag, upper);
}

enum class LinkKind : std::uint8_t { Famc, Fams, Husb, Wife, Chil };

// A link of a record: the number of the cross-reference it points to, with its kind in the top bits.
struct Link {
    std::uint32_t packed;

    std::uint32_t Target() const { return packed & XrefTableMask(); }
    LinkKind Kind() const { return static_cast<LinkKind>(packed >> 29); }
    static constexpr std::uint32_t XrefTableMask() { return (1u << 29) - 1; }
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

// Cross-references by number in an open-addressing table whose slots hold a short cross-reference (up to
// 11 bytes, as nearly all are) themselves, so that a look-up mostly reads one slot; a longer one is kept in
// a run of bytes, its slot holding a fingerprint and where it stands.
class XrefTable {
public:
    // The most numbers it gives: the rest of a 32-bit word is left for a link's kind.
    static constexpr std::uint32_t kMaxIds = (1u << 29) - 1;

    std::uint32_t Intern(std::string_view xref) {
        // At most seven slots in ten taken.
        if (10 * (static_cast<std::uint64_t>(ids_) + 1) > 7 * slots_.size()) {
            Grow();
        }
        const std::uint64_t hash = Hash(xref);
        Entry& entry = slots_[Slot(xref, hash)];
        if (entry.id == 0) {
            if (ids_ >= kMaxIds) {
                throw std::bad_alloc();
            }
            entry = Made(xref, hash);
            entry.id = ++ids_;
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

    std::uint32_t Size() const { return ids_; }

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
    std::uint32_t ids_ = 0;
};

}  // namespace

std::optional<int> CountingYear(std::string_view date) {
    std::size_t at = 0;
    std::string_view word = NextWord(date, at);
    if (TagIs(word, "AFT")) {
        return std::nullopt;
    }
    std::optional<int> largest;
    at = 0;
    for (word = NextWord(date, at); !word.empty(); word = NextWord(date, at)) {
        const std::string_view digits = word.substr(0, word.find('/'));
        if (digits.size() >= 3 && digits.size() <= 4 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            int year = 0;
            for (char c : digits) {
                year = year * 10 + (c - '0');
            }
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
                namedXrefs_.push_back(xrefs_.Intern(trimmed));
            } else {
                upperTexts_.push_back(UpperCased(trimmed));
            }
        }
    }

    void Line(std::string_view line) {
        const LineParts parts = Parse(line);
        if (parts.level == 0u) {
            StartRecord(parts, line);
            return;
        }
        std::uint32_t target = kNone;
        if (parts.level) {
            if (const std::string_view pointer = PointerOfLine(line, parts.afterLevel); !pointer.empty()) {
                target = xrefs_.Intern(pointer);
                pointerTargets_.push_back(target);
            }
        }
        if (records_.empty()) {
            return;  // before the first record: belongs to none
        }
        Record& record = records_.back();
        const std::uint32_t number = static_cast<std::uint32_t>(records_.size() - 1);
        if (!upperTexts_.empty() && !(record.flags & kMatchesText) && MatchesText(line)) {
            record.flags |= kMatchesText;
        }
        if (!parts.level) {
            return;
        }
        if (*parts.level == 1) {
            inDeathEvent_ = false;
            inBirth_ = false;
            if (TagIs(parts.tag, "DEAT") || TagIs(parts.tag, "BURI") || TagIs(parts.tag, "CREM")) {
                if (Trimmed(parts.value) == "Y") {
                    record.flags |= kDeathRecorded;
                }
                inDeathEvent_ = true;
            } else if (TagIs(parts.tag, "BIRT")) {
                inBirth_ = true;
            } else if (target != kNone) {
                AddLink(number, parts.tag, target);
            }
        } else if (*parts.level == 2 && inDeathEvent_ &&
                   (TagIs(parts.tag, "DATE") || TagIs(parts.tag, "PLAC"))) {
            record.flags |= kDeathRecorded;
        }
        if (*parts.level >= 1 && TagIs(parts.tag, "DATE")) {
            if (const std::optional<int> year = CountingYear(parts.value)) {
                record.earliestYear = static_cast<std::int16_t>(std::min<int>(record.earliestYear, *year));
                if (*parts.level == 2 && inBirth_) {
                    record.flags |= kBornDated;
                }
            }
        }
    }

    void Decide() {
        const std::uint32_t xrefCount = xrefs_.Size();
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
        std::vector<Link>().swap(links_);
        std::vector<std::uint32_t>().swap(linkStart_);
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

    bool RemovesPointerLine(std::uint64_t pointerLine) const {
        return pointerLine < pointerTargets_.size() && removedXrefs_[pointerTargets_[pointerLine]];
    }

    bool RemovesPointerTo(std::string_view xref) const {
        const std::uint32_t id = xrefs_.Find(xref);
        return id != kNone && removedXrefs_[id];
    }

    std::uint64_t Records() const { return records_.size(); }

    const RecordPlanCounts& Counts() const { return counts_; }

private:
    void StartRecord(const LineParts& parts, std::string_view line) {
        inDeathEvent_ = false;
        inBirth_ = false;
        Record record;
        if (!parts.xref.empty()) {
            record.xref = xrefs_.Intern(parts.xref);
        }
        record.tag = TagNumber(parts.tag);
        if (TagIs(parts.tag, "INDI")) {
            record.flags |= kIndividual;
        } else if (TagIs(parts.tag, "FAM")) {
            record.flags |= kFamily;
        }
        if ((!upperTexts_.empty() && MatchesText(line)) ||
            std::find(rules_.recordTags.begin(), rules_.recordTags.end(), tags_[record.tag]) !=
                rules_.recordTags.end()) {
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
        const std::string upper = UpperCased(tag);
        auto found = tagNumbers_.find(upper);
        if (found != tagNumbers_.end()) {
            return found->second;
        }
        const auto number = static_cast<std::uint32_t>(tags_.size());
        tags_.push_back(upper);
        tagNumbers_.emplace(upper, number);
        return number;
    }

    void AddLink(std::uint32_t record, std::string_view tag, std::uint32_t target) {
        const std::uint8_t flags = records_[record].flags;
        LinkKind kind;
        if ((flags & kIndividual) && TagIs(tag, "FAMC")) {
            kind = LinkKind::Famc;
        } else if ((flags & kIndividual) && TagIs(tag, "FAMS")) {
            kind = LinkKind::Fams;
        } else if ((flags & kFamily) && TagIs(tag, "HUSB")) {
            kind = LinkKind::Husb;
        } else if ((flags & kFamily) && TagIs(tag, "WIFE")) {
            kind = LinkKind::Wife;
        } else if ((flags & kFamily) && TagIs(tag, "CHIL")) {
            kind = LinkKind::Chil;
        } else {
            return;
        }
        links_.push_back({target | static_cast<std::uint32_t>(kind) << 29});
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
    std::map<std::string, std::uint32_t> tagNumbers_;
    std::vector<Record> records_;
    std::vector<Link> links_;
    std::vector<std::uint32_t> pointerTargets_;  // of each line that is one pointer, in order
    std::vector<std::uint32_t> linkStart_;       // per record, where its links begin; one more at the end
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

bool RecordPlanner::RemovesPointerLine(std::uint64_t pointerLine) const {
    return data_->RemovesPointerLine(pointerLine);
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
