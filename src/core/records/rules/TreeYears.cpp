// SPDX-License-Identifier: GPL-3.0-or-later
#include "TreeYears.h"

#include "RecordRules.h"

#include <algorithm>

namespace wiedhaak {

namespace {

constexpr std::uint32_t kChildBit = 0x80000000u;  // a member of a family as its child, not its partner

// Lists of numbers per record, in one array: the list of r is [start[r], start[r + 1]).
struct Lists {
    LargeVector<std::uint32_t> start;
    LargeVector<std::uint32_t> items;

    void Count(std::uint32_t records) { start.assign(std::size_t{records} + 1, 0); }
    void Counted(std::uint32_t r) { ++start[r + 1]; }
    // After counting: where each list ends, and room for the items.
    void Place() {
        for (std::size_t r = 1; r < start.size(); ++r) {
            start[r] += start[r - 1];
        }
        items.resize(start.back());
    }
    // Items are added from the end of each list back; once all are, each list's start is one place on.
    void Add(std::uint32_t r, std::uint32_t item) { items[--start[r + 1]] = item; }
    void Done() {
        std::copy(start.begin() + 1, start.end(), start.begin());
        start.back() = static_cast<std::uint32_t>(items.size());
    }
};

}  // namespace

// The reckoning itself: the families with their members (as the families and the individuals each name
// them, so that a link only one of them writes counts too), the families in the order of the generations,
// and rounds over them until no year falls.
class TreeReckoning {
public:
    TreeReckoning(const RecordGraph& graph, TreeYears& years, bool ways)
        : graph_(graph), years_(years), ways_(ways) {}

    void Reckon() {
        const std::uint32_t records = graph_.Records();
        years_.latest_.assign(records, TreeYears::kNoBound);
        if (ways_) {
            years_.via_.assign(records, TreeYears::kOwn);
            years_.origin_.assign(records, kNoRecord);
        }
        for (std::uint32_t r = 0; r < records; ++r) {
            if ((graph_.records[r].flags & kIndividual) && graph_.records[r].earliestYear != kNoYear) {
                years_.latest_[r] = graph_.records[r].earliestYear;
            }
        }
        // Without a date in the file no year can fall.
        bool dated = false;
        for (std::uint32_t r = 0; r < records && !dated; ++r) {
            dated = (graph_.records[r].flags & (kIndividual | kFamily)) &&
                    graph_.records[r].earliestYear != kNoYear;
        }
        if (!dated) {
            return;
        }
        Members();
        Order();
        dirty_.assign(records, 1);
        FamilyDates();
        bool falling = true;
        while (falling && years_.rounds_ < TreeYears::kMaxRounds) {
            ++years_.rounds_;
            lastRound_ = years_.rounds_ == TreeYears::kMaxRounds;
            falling = false;
            for (const std::uint32_t family : order_) {
                falling |= Relax(family);
            }
            for (auto family = order_.rbegin(); family != order_.rend(); ++family) {
                falling |= Relax(*family);
            }
        }
        if (!unsettled_.empty()) {
            Unsettle();
        }
    }

private:
    bool IsFamily(std::uint32_t r) const { return (graph_.records[r].flags & kFamily) != 0; }
    bool IsIndividual(std::uint32_t r) const { return (graph_.records[r].flags & kIndividual) != 0; }

    // Calls take(family, person, asChild) for each membership the links write.
    template <typename Take>
    void EachMembership(Take take) const {
        for (std::uint32_t r = 0; r < graph_.Records(); ++r) {
            const bool family = IsFamily(r);
            if (!family && !IsIndividual(r)) {
                continue;
            }
            for (std::uint32_t i = graph_.linkStart[r]; i < graph_.linkStart[r + 1]; ++i) {
                const Link link = graph_.links[i];
                const std::uint32_t target = link.Target();
                if (target == Link::kNoTarget) {
                    continue;
                }
                switch (link.Kind()) {
                    case LinkKind::Husb:
                    case LinkKind::Wife:
                    case LinkKind::Chil:
                        if (family && IsIndividual(target)) {
                            take(r, target, link.Kind() == LinkKind::Chil);
                        }
                        break;
                    case LinkKind::Famc:
                    case LinkKind::Fams:
                        if (!family && IsFamily(target)) {
                            take(target, r, link.Kind() == LinkKind::Famc);
                        }
                        break;
                    case LinkKind::Pointer:
                        break;
                }
            }
        }
    }

    // Per family its members (the child bit set for a child), each once however many links say it; per
    // individual the families it is in.
    void Members() {
        const std::uint32_t records = graph_.Records();
        members_.Count(records);
        EachMembership([&](std::uint32_t family, std::uint32_t, bool) { members_.Counted(family); });
        members_.Place();
        EachMembership([&](std::uint32_t family, std::uint32_t person, bool asChild) {
            members_.Add(family, person | (asChild ? kChildBit : 0));
        });
        members_.Done();
        // Most memberships both sides write (the family's HUSB and the partner's FAMS): each once, by the
        // family each member was last seen in, as partner or as child.
        // (In the array of where the families of each individual start, which is made next.)
        LargeVector<std::uint32_t>& lastSeen = familiesOf_.start;
        lastSeen.assign(std::size_t{records} + 1, 0xFFFFFFFFu);
        std::uint32_t kept = 0;
        std::uint32_t begin = 0;
        for (std::uint32_t f = 0; f < records; ++f) {
            const std::uint32_t end = members_.start[f + 1];
            members_.start[f] = kept;
            for (std::uint32_t i = begin; i < end; ++i) {
                const std::uint32_t member = members_.items[i];
                const std::uint32_t seen = f << 1 | ((member & kChildBit) != 0);
                std::uint32_t& last = lastSeen[member & ~kChildBit];
                if (last != seen) {
                    last = seen;
                    members_.items[kept++] = member;
                }
            }
            begin = end;
        }
        members_.start[records] = kept;
        members_.items.resize(kept);
        members_.items.shrink_to_fit();
        familiesOf_.Count(records);
        for (const std::uint32_t member : members_.items) {
            familiesOf_.Counted(member & ~kChildBit);
        }
        familiesOf_.Place();
        for (std::uint32_t f = 0; f < records; ++f) {
            for (std::uint32_t i = members_.start[f]; i < members_.start[f + 1]; ++i) {
                familiesOf_.Add(members_.items[i] & ~kChildBit, f | (members_.items[i] & kChildBit));
            }
        }
        familiesOf_.Done();
    }

    // The families with those of the parents before those of their children (Kahn's order, over families and
    // individuals: a family after every family its partners are children of); families whose links go round
    // in a ring come after, in the file's order.
    void Order() {
        const std::uint32_t records = graph_.Records();
        // Per record, how many of its links from the generation before are not yet placed: for an individual
        // the families it is a child of, for a family its partners.
        LargeVector<std::uint32_t> waiting(records, 0);
        for (std::uint32_t r = 0; r < records; ++r) {
            const bool family = IsFamily(r);
            const Lists& lists = family ? members_ : familiesOf_;
            for (std::uint32_t i = lists.start[r]; i < lists.start[r + 1]; ++i) {
                waiting[r] += ((lists.items[i] & kChildBit) != 0) != family;
            }
        }
        std::uint32_t families = 0;
        for (std::uint32_t r = 0; r < records; ++r) {
            families += IsFamily(r);
        }
        order_.reserve(families);
        // An individual placed hands on at once to the families it is a partner in; the families placed are
        // the queue, in order_ itself.
        auto place = [&](std::uint32_t person) {
            for (std::uint32_t i = familiesOf_.start[person]; i < familiesOf_.start[person + 1]; ++i) {
                const std::uint32_t item = familiesOf_.items[i];
                if (!(item & kChildBit) && --waiting[item] == 0) {
                    order_.push_back(item);
                }
            }
        };
        // The families that wait for no one first, then the individuals that do not: they hand on only to
        // families that waited.
        for (std::uint32_t r = 0; r < records; ++r) {
            if (IsFamily(r) && waiting[r] == 0) {
                order_.push_back(r);
            }
        }
        for (std::uint32_t r = 0; r < records; ++r) {
            if (IsIndividual(r) && waiting[r] == 0) {
                place(r);
            }
        }
        for (std::size_t next = 0; next < order_.size(); ++next) {
            const std::uint32_t f = order_[next];
            for (std::uint32_t i = members_.start[f]; i < members_.start[f + 1]; ++i) {
                const std::uint32_t item = members_.items[i];
                if ((item & kChildBit) && --waiting[item & ~kChildBit] == 0) {
                    place(item & ~kChildBit);
                }
            }
        }
        // What waits still is in a ring.
        for (std::uint32_t f = 0; f < records; ++f) {
            if (IsFamily(f) && waiting[f] != 0) {
                order_.push_back(f);
            }
        }
    }

    // A family's own date bounds its partners' births.
    void FamilyDates() {
        for (const std::uint32_t f : order_) {
            const std::int16_t year = graph_.records[f].earliestYear;
            if (year == kNoYear) {
                continue;
            }
            for (std::uint32_t i = members_.start[f]; i < members_.start[f + 1]; ++i) {
                if (!(members_.items[i] & kChildBit)) {
                    Lower(members_.items[i], year + KinOffsets::kFamilyDate, f, Kin::Family, f);
                }
            }
        }
    }

    // The person's latest birth lowered to the year, from the record as this kin with this origin; whether
    // it fell.
    bool Lower(std::uint32_t person, std::int64_t year, std::uint32_t from, Kin kin, std::uint32_t origin) {
        if (year >= years_.latest_[person]) {
            return false;
        }
        // Years that fall this far have gone round a ring of links: they are no birth.
        year = std::max<std::int64_t>(year, kFloor);
        years_.latest_[person] = static_cast<std::int32_t>(year);
        if (ways_) {
            years_.via_[person] = from | static_cast<std::uint32_t>(kin) << TreeYears::kKinShift;
            years_.origin_[person] = origin;
        }
        if (year == kFloor || lastRound_) {
            unsettled_.push_back(person);
        }
        for (std::uint32_t j = familiesOf_.start[person]; j < familiesOf_.start[person + 1]; ++j) {
            dirty_[familiesOf_.items[j] & ~kChildBit] = 1;
        }
        return true;
    }

    // The origin of a year taken from the person: the person, or where the person's came from.
    std::uint32_t OriginOf(std::uint32_t person) const {
        return !ways_ || years_.origin_[person] == kNoRecord ? person : years_.origin_[person];
    }

    // Each member's year lowered by the family's others: a child by the earliest partner and sibling, a
    // partner by the earliest child and other partner. Two steps within a family never say more than one.
    bool Relax(std::uint32_t f) {
        if (!dirty_[f]) {
            return false;
        }
        dirty_[f] = 0;
        struct Earliest {
            std::int64_t year = TreeYears::kNoBound;
            std::uint32_t record = kNoRecord;
        } partner, child;
        const std::uint32_t begin = members_.start[f];
        const std::uint32_t end = members_.start[f + 1];
        for (std::uint32_t i = begin; i < end; ++i) {
            const std::uint32_t member = members_.items[i];
            const std::uint32_t person = member & ~kChildBit;
            Earliest& earliest = (member & kChildBit) ? child : partner;
            if (years_.latest_[person] < earliest.year) {
                earliest = {years_.latest_[person], person};
            }
        }
        bool fell = false;
        for (std::uint32_t i = begin; i < end; ++i) {
            const std::uint32_t member = members_.items[i];
            const std::uint32_t person = member & ~kChildBit;
            const auto lower = [&](const Earliest& earliest, int offset, Kin kin) {
                if (earliest.record != kNoRecord && earliest.record != person) {
                    fell |= Lower(person, earliest.year + offset, earliest.record, kin,
                                  OriginOf(earliest.record));
                }
            };
            if (member & kChildBit) {
                lower(partner, KinOffsets::kParentAge, Kin::Parent);
                lower(child, KinOffsets::kSiblingGap, Kin::Sibling);
            } else {
                lower(child, -KinOffsets::kYoungestParent, Kin::Child);
                lower(partner, KinOffsets::kPartnerGap, Kin::Partner);
            }
        }
        return fell;
    }

    // Every individual linked, by any way, to one whose year still fell in the last round (or fell without
    // end): its years are left as its own dates alone, so that nothing is decided by a ring of links.
    void Unsettle() {
        LargeVector<std::uint8_t> reached(graph_.Records(), 0);
        std::vector<std::uint32_t> queue;
        for (const std::uint32_t person : unsettled_) {
            if (!reached[person]) {
                reached[person] = 1;
                queue.push_back(person);
            }
        }
        while (!queue.empty()) {
            const std::uint32_t r = queue.back();
            queue.pop_back();
            const Lists& lists = IsFamily(r) ? members_ : familiesOf_;
            for (std::uint32_t i = lists.start[r]; i < lists.start[r + 1]; ++i) {
                const std::uint32_t next = lists.items[i] & ~kChildBit;
                if (!reached[next]) {
                    reached[next] = 1;
                    queue.push_back(next);
                }
            }
            if (IsIndividual(r)) {
                const std::int16_t own = graph_.records[r].earliestYear;
                years_.latest_[r] = own == kNoYear ? TreeYears::kNoBound : own;
                if (ways_) {
                    years_.via_[r] = TreeYears::kOwn;
                    years_.origin_[r] = kNoRecord;
                }
                ++years_.unsettled_;
            }
        }
    }

    static constexpr std::int64_t kFloor = -(std::int64_t{1} << 30);

    const RecordGraph& graph_;
    TreeYears& years_;
    const bool ways_;
    Lists members_;
    Lists familiesOf_;
    LargeVector<std::uint32_t> order_;
    LargeVector<std::uint8_t> dirty_;
    std::vector<std::uint32_t> unsettled_;
    bool lastRound_ = false;
};

TreeYears::TreeYears(const RecordGraph& graph, bool ways) {
    TreeReckoning(graph, *this, ways).Reckon();
}

}  // namespace wiedhaak
