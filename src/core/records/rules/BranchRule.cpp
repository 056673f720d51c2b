// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

#include <limits>
#include <vector>

namespace wiedhaak {

namespace {

constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();

// Calls visit(member, kind) for each HUSB, WIFE and CHIL of the family that links an individual of the file.
template <typename Visit>
void Members(const RecordGraph& graph, std::uint32_t family, Visit visit) {
    AnyFamilyLinked(graph, family, [&](std::uint32_t member, LinkKind kind) {
        if (graph.records[member].flags & kIndividual) {
            visit(member, kind);
        }
        return false;
    });
}

// Per individual, the families it is a partner in (their HUSB or WIFE) and those it is a child of (their
// CHIL), as the families' own links say: each list in one array, with where each individual's begins.
class FamiliesOfIndividuals {
public:
    explicit FamiliesOfIndividuals(const RecordGraph& graph)
        : partnerStart_(graph.Records() + std::size_t{1}, 0),
          childStart_(graph.Records() + std::size_t{1}, 0) {
        EachLink(graph, [&](std::uint32_t, std::uint32_t member, bool child) {
            ++(child ? childStart_ : partnerStart_)[member + 1];
        });
        for (std::uint32_t r = 0; r < graph.Records(); ++r) {
            partnerStart_[r + 1] += partnerStart_[r];
            childStart_[r + 1] += childStart_[r];
        }
        partnerIn_.resize(partnerStart_.back());
        childIn_.resize(childStart_.back());
        LargeVector<std::uint32_t> partnerAt(partnerStart_.begin(), partnerStart_.end() - 1);
        LargeVector<std::uint32_t> childAt(childStart_.begin(), childStart_.end() - 1);
        EachLink(graph, [&](std::uint32_t family, std::uint32_t member, bool child) {
            if (child) {
                childIn_[childAt[member]++] = family;
            } else {
                partnerIn_[partnerAt[member]++] = family;
            }
        });
    }

    template <typename Visit>
    void PartnerIn(std::uint32_t individual, Visit visit) const {
        for (std::uint32_t i = partnerStart_[individual]; i < partnerStart_[individual + 1]; ++i) {
            visit(partnerIn_[i]);
        }
    }
    template <typename Visit>
    void ChildOf(std::uint32_t individual, Visit visit) const {
        for (std::uint32_t i = childStart_[individual]; i < childStart_[individual + 1]; ++i) {
            visit(childIn_[i]);
        }
    }

private:
    // Calls visit(family, member, whether a child) for the members of each family that decides for itself.
    template <typename Visit>
    static void EachLink(const RecordGraph& graph, Visit visit) {
        for (std::uint32_t f = 0; f < graph.Records(); ++f) {
            if ((graph.records[f].flags & kFamily) && graph.DecidesForItself(f)) {
                Members(graph, f, [&](std::uint32_t member, LinkKind kind) {
                    visit(f, member, kind == LinkKind::Chil);
                });
            }
        }
    }

    LargeVector<std::uint32_t> partnerStart_;
    LargeVector<std::uint32_t> childStart_;
    LargeVector<std::uint32_t> partnerIn_;
    LargeVector<std::uint32_t> childIn_;
};

}  // namespace

LargeVector<std::uint8_t> IndividualsOutsideBranch(const RecordGraph& graph, std::optional<int> generations) {
    const std::uint32_t records = graph.Records();
    const FamiliesOfIndividuals families(graph);
    const std::uint32_t most = generations ? static_cast<std::uint32_t>(*generations) : kUnreached;
    LargeVector<std::uint8_t> inBranch(records, 0);
    LargeVector<std::uint32_t> steps(records, kUnreached);
    std::vector<std::uint32_t> queue;
    // Walks from the records flagged `from`, breadth first, so that each is reached by its fewest steps:
    // every individual reached is in the branch, and onward(person, its steps, reach) goes on from it.
    auto walk = [&](RecordFlag from, auto onward) {
        steps.assign(records, kUnreached);
        queue.clear();
        auto reach = [&](std::uint32_t individual, std::uint32_t step) {
            if (steps[individual] == kUnreached) {
                steps[individual] = step;
                queue.push_back(individual);
            }
        };
        for (std::uint32_t r = 0; r < records; ++r) {
            if (graph.records[r].flags & from) {
                reach(r, 0);
            }
        }
        for (std::size_t q = 0; q < queue.size(); ++q) {
            inBranch[queue[q]] = 1;
            onward(queue[q], steps[queue[q]], reach);
        }
    };
    // Ancestors: the partners of each family an individual of the branch is a child of.
    walk(kAncestorsFrom, [&](std::uint32_t person, std::uint32_t step, auto& reach) {
        if (step < most) {
            families.ChildOf(person, [&](std::uint32_t family) {
                Members(graph, family, [&](std::uint32_t member, LinkKind kind) {
                    if (kind != LinkKind::Chil) {
                        reach(member, step + 1);
                    }
                });
            });
        }
    });
    // Descendants: the children of each family an individual of the branch is a partner in, and the
    // partners in those families, who are not walked on from.
    walk(kDescendantsFrom, [&](std::uint32_t person, std::uint32_t step, auto& reach) {
        families.PartnerIn(person, [&](std::uint32_t family) {
            Members(graph, family, [&](std::uint32_t member, LinkKind kind) {
                if (kind != LinkKind::Chil) {
                    inBranch[member] = 1;
                } else if (step < most) {
                    reach(member, step + 1);
                }
            });
        });
    });
    LargeVector<std::uint8_t> outside(records, 0);
    for (std::uint32_t r = 0; r < records; ++r) {
        // A later record of a cross-reference is where its first is: the links reach the first only.
        outside[r] = (graph.records[r].flags & kIndividual) && !inBranch[graph.FirstOf(r)] ? kOutsideBranch : 0;
    }
    return outside;
}

void ApplyBranch(const RecordGraph& graph, RecordDecisions& decisions) {
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        if (decisions.outsideBranch[r] == 0) {
            continue;
        }
        if (Goes(decisions, r)) {
            // Outside the branch it goes whole, for leaving it; a reason of privacy is kept beside, as its
            // families lose a member to it.
            const RemovalReason reason = decisions.reason[r];
            if (reason == RemovalReason::Named || reason == RemovalReason::Private || TakenAsLiving(reason)) {
                decisions.outsideBranch[r] = OutsideBranchFor(reason);
            }
        }
        Remove(decisions, r, RemovalReason::OutsideBranch);
    }
}

}  // namespace wiedhaak
