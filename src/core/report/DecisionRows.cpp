// SPDX-License-Identifier: GPL-3.0-or-later
#include "LivingRule.h"
#include "RecordReport.h"
#include "TextKey.h"

#include <string>
#include <vector>

namespace wiedhaak {

namespace {

// Hands on a decision per record, reckoning the grounds of the living rule again where they are asked. Each
// decision's texts are made in buffers of its own, used again for the next.
class DecisionRows {
public:
    // The sink and the facts are held by reference, so both must outlive this object.
    DecisionRows(DecisionSink& sink, const ReportFacts& facts)
        : sink_(sink), facts_(facts), graph_(facts.graph), families_(facts.graph) {
        // One entry for each tag name in the same order, so that a record's tag number finds its
        // words here as it finds its name in tagNames.
        for (const std::string& tag : facts.tagNames) {
            kinds_.push_back(KindWords(tag));
        }
    }

    // What a placeholder stays as: an individual the living rule took, in the form --living-as chose.
    Outcome PlaceholderOutcome(std::uint32_t r) const {
        // The three named forms have an outcome of their own; Removed and Placeholder fall through
        // to the plain placeholder.
        switch (KeptForm(graph_, facts_.rules, facts_.decisions, r)) {
            case LivingForm::Living:
                return Outcome::AsLiving;
            case LivingForm::Surname:
                return Outcome::SurnameOnly;
            case LivingForm::Name:
                return Outcome::NameOnly;
            case LivingForm::Removed:
            case LivingForm::Placeholder:
                break;
        }
        return Outcome::Placeholder;
    }

    // Goes through the records by number. For a record with a row, Begin fills decision_ anew, the
    // branch of its fate adds the reason or verdict and the ground, and the sink takes it at the
    // end of the turn. The views in it last only until the next Begin, so a sink that keeps a text
    // must copy it.
    void Hand() {
        const RecordDecisions& decisions = facts_.decisions;
        for (std::uint32_t r = 0; r < graph_.Records(); ++r) {
            switch (decisions.fate[r]) {
                case RecordFate::Removed:
                case RecordFate::Placeholder: {
                    // Begin comes first: it resets the whole decision, and a reason or ground set
                    // before it would be lost.
                    Decision& decision =
                        Begin(r, decisions.fate[r] == RecordFate::Removed ? Outcome::Removed
                                                                          : PlaceholderOutcome(r));
                    decision.reason = decisions.reason[r];
                    GroundOfReason(r, decision.ground);
                    break;
                }
                case RecordFate::LinksOnly:
                    // Begin returns decision_ itself, so the ground filled here is the one handed
                    // on below.
                    MemberGone(r, Begin(r, Outcome::LinksOnly).ground);
                    break;
                case RecordFate::Kept:
                    // A kept record has a row only if it is an individual judged by the living
                    // rule under its own number. The test of livingYears is also what lets Find
                    // dereference it further on. The continue skips Take, which would otherwise
                    // hand on the decision of an earlier record again.
                    if (!facts_.rules.livingYears || !(graph_.records[r].flags & kIndividual) ||
                        !graph_.DecidesForItself(r)) {
                        continue;
                    }
                    KeptIndividual(r, Begin(r, Outcome::Kept));
                    break;
            }
            sink_.Take(decision_);
        }
    }

private:
    // Starts from a default Decision, so that no ground, second reason or row of kin carries over
    // from the record before.
    Decision& Begin(std::uint32_t r, Outcome outcome) {
        decision_ = Decision();
        decision_.record = r;
        decision_.outcome = outcome;
        decision_.xref = DecodedView(facts_.texts.Xref(r), facts_.charset, xref_);
        const std::uint32_t tag = graph_.records[r].tag;
        // A tag number beyond the names has no words of its own and gets the general ones.
        decision_.kind = tag < kinds_.size() ? kinds_[tag] : std::string_view("overig");
        name_.clear();
        // NameOf appends to name_, so it is cleared before, and the view is taken only after, when
        // the string no longer grows.
        NameOf(r);
        decision_.name = name_;
        decision_.line = facts_.texts.Line(r);
        return decision_;
    }

    void KeptIndividual(std::uint32_t r, Decision& decision) {
        const LifeFinding finding = Find(r);
        decision.verdict = finding.verdict;
        GroundOfFinding(r, finding, decision.ground);
    }

    // Needs livingYears to be set, as it is dereferenced without a test. It judges with the same
    // treeYears that KinOnTheWay walks, so that the finding and the chain of relatives told for it
    // agree.
    LifeFinding Find(std::uint32_t person) {
        return Judge(graph_, families_, person, facts_.rules.currentYear, *facts_.rules.livingYears,
                     &facts_.decisions.treeYears);
    }

    // An individual's first name; a family's partners' names; another record's title.
    void NameOf(std::uint32_t r) {
        const std::uint16_t flags = graph_.records[r].flags;
        if (flags & kIndividual) {
            AppendShownName(name_, facts_.texts.FirstName(r), facts_.charset, scratch_);
            return;
        }
        if (flags & kFamily) {
            // The links of record r run from linkStart[r] up to, not including, linkStart[r + 1];
            // the last record thus needs an entry after its own.
            for (std::uint32_t i = graph_.linkStart[r]; i < graph_.linkStart[r + 1]; ++i) {
                const Link link = graph_.links[i];
                // A link without a target has no record to take a name from, and its number must
                // not reach FirstName.
                if ((link.Kind() == LinkKind::Husb || link.Kind() == LinkKind::Wife) &&
                    link.Target() != Link::kNoTarget) {
                    const std::size_t before = name_.size();
                    if (before > 0) {
                        name_ += " & ";
                    }
                    AppendShownName(name_, facts_.texts.FirstName(link.Target()), facts_.charset, scratch_);
                    // A partner without a name to show takes the separator back. With "Piet"
                    // before it, before is 4 and the size after " & " is 7; if it is still 7 after
                    // the append, the name is cut back to 4. For a first partner nothing was added
                    // and the cut changes nothing.
                    if (name_.size() == before + (before > 0 ? 3 : 0)) {
                        name_.resize(before);
                    }
                }
            }
            return;
        }
        AppendShownTitle(name_, facts_.texts.Title(r), facts_.charset, scratch_);
    }

    // The ground is of this record.
    void Of(Ground& ground, std::uint32_t r) {
        // The cross-reference has a buffer apart from the decision's own, as both views must hold
        // until the sink has taken them. A second call for the same decision would overwrite the
        // first one's text.
        ground.of = r;
        ground.ofXref = DecodedView(facts_.texts.Xref(r), facts_.charset, ofXref_);
        ground.ofLine = facts_.texts.Line(r);
    }

    // Turns the reason a record went into its ground. It sets only the fields that belong to the
    // fact and counts on the others being at their defaults, as Begin leaves them.
    void GroundOfReason(std::uint32_t r, Ground& ground) {
        const Record& record = graph_.records[r];
        switch (facts_.decisions.reason[r]) {
            case RemovalReason::Named:
                // The flag of the cross-reference goes first: a record named both ways is told as
                // named by its cross-reference.
                ground.fact =
                    (record.flags & kNamedByXref) ? GroundFact::NamedByXref : GroundFact::NamedByLine;
                Of(ground, r);
                return;
            case RemovalReason::Private:
                ground.fact = GroundFact::MarkedPrivate;
                return;
            case RemovalReason::Living:
                // Find needs livingYears, so the reason Living must occur only where the living
                // rule is on.
                GroundOfFinding(r, Find(r), ground);
                return;
            case RemovalReason::RecentlyDied:
                ground.fact = GroundFact::DiedRecently;
                // Without a year found it stays 0, the default of the field.
                ground.year = RecentDeathOf(graph_, r).value_or(0);
                return;
            case RemovalReason::OutsideBranch:
                ground.fact = GroundFact::OutsideBranch;
                ground.also = PrivacyOutsideBranch(facts_.decisions, r);
                return;
            case RemovalReason::Subtree:
                ground.fact = GroundFact::Subtree;
                ground.tag = ShownText(facts_.tagNames[record.tag]);
                return;
            case RemovalReason::Unlinked:
                ground.fact = (record.flags & kFamily) ? GroundFact::FewerThanTwoLinks : GroundFact::NoLinks;
                return;
            case RemovalReason::OnlyUsedByRemoved:
                ground.fact = GroundFact::NotPointedTo;
                return;
            case RemovalReason::SameXref:
                // A record that decides for itself went because of a later one of its
                // cross-reference, which has to be looked up. Any other points back to the first.
                if (graph_.DecidesForItself(r)) {
                    SameXrefCause(r, ground);
                    return;
                }
                ground.fact = GroundFact::FirstOfXrefWent;
                Of(ground, graph_.FirstOf(r));
                return;
        }
    }

    // The later record of the first record's cross-reference that went by what it is or holds, and why.
    void SameXrefCause(std::uint32_t first, Ground& ground) {
        // One pass over the records on the first call serves the later calls too. Records that
        // went as SameXref are passed over, as they only followed another. Say records 3, 8 and 11
        // share a cross-reference, 3 and 8 went as SameXref and 11 as Private: the cause is 11.
        // The lowest number wins, as a place once filled is not overwritten.
        if (laterCause_.empty()) {
            laterCause_.assign(graph_.firstRecordOf.size(), kNoRecord);
            for (std::uint32_t r = 0; r < graph_.Records(); ++r) {
                if (!graph_.DecidesForItself(r) && Goes(facts_.decisions, r) &&
                    facts_.decisions.reason[r] != RemovalReason::SameXref &&
                    laterCause_[graph_.records[r].xref] == kNoRecord) {
                    laterCause_[graph_.records[r].xref] = r;
                }
            }
        }
        ground.fact = GroundFact::OtherOfXrefWent;
        const std::uint32_t later = laterCause_[graph_.records[first].xref];
        // Without a later cause, of stays kNoRecord and also stays empty.
        if (later != kNoRecord) {
            Of(ground, later);
            ground.also = facts_.decisions.reason[later];
        }
    }

    // The first member of the family that went, other than for leaving a branch only, or stays as a
    // placeholder.
    void MemberGone(std::uint32_t family, Ground& ground) {
        AnyFamilyLinked(graph_, family, [&](std::uint32_t member, LinkKind) {
            const RecordFate fate = facts_.decisions.fate[member];
            if (OnlyLeftTheBranch(facts_.decisions, member) ||
                (fate != RecordFate::Removed && fate != RecordFate::Placeholder)) {
                return false;
            }
            ground.fact = GroundFact::MemberWent;
            Of(ground, member);
            // A reason of privacy goes before the recorded one, so that a member who was also
            // outside the branch is told by what was private.
            const std::optional<RemovalReason> privacy = PrivacyOutsideBranch(facts_.decisions, member);
            ground.also = privacy ? *privacy : facts_.decisions.reason[member];
            return true;
        });
    }

    // The flags are those of the record the finding rests on, which may be a relative and not the
    // person. They are read before any case is chosen, so finding.record must be a valid number
    // even for an undated finding. Year and birth are set here for the facts below alike.
    void GroundOfFinding(std::uint32_t person, const LifeFinding& finding, Ground& ground) {
        const std::uint16_t flags = graph_.records[finding.record].flags;
        ground.year = finding.year;
        ground.birth = (flags & kEarliestIsBirth) != 0;
        // Has to come before the test for other relatives: Kin is not Own either, and would end up
        // as a plain Relative without its chain.
        if (finding.source == VerdictSource::Kin) {
            ground.fact = GroundFact::KinChain;
            Of(ground, finding.record);
            KinOnTheWay(person, ground);
            return;
        }
        if (finding.source != VerdictSource::Own) {
            ground.fact = GroundFact::Relative;
            ground.by = finding.source;
            Of(ground, finding.record);
            return;
        }
        switch (finding.verdict) {
            case LifeVerdict::DeathRecorded:
                // Burial goes before cremation where both flags are set; a death is what remains
                // when neither is.
                ground.fact = (flags & kBurialRecorded)      ? GroundFact::BurialRecorded
                              : (flags & kCremationRecorded) ? GroundFact::CremationRecorded
                                                             : GroundFact::DeathRecorded;
                return;
            case LifeVerdict::OldDate:
                ground.fact = GroundFact::Dated;
                return;
            case LifeVerdict::LivingBornDated:
                // The year is that of the earliest date. If that is not a birth's, the birth date
                // is there but an earlier date of another kind gave the year.
                ground.fact = ground.birth ? GroundFact::Dated : GroundFact::BirthDatedEarliest;
                return;
            case LifeVerdict::LivingOther:
                ground.fact = GroundFact::EarliestDated;
                return;
            case LifeVerdict::LivingUndated:
                ground.fact = GroundFact::Undated;
                return;
            // With the person's own record as the source, these set no fact and it stays None.
            case LifeVerdict::OldParent:
            case LifeVerdict::OldFamily:
            case LifeVerdict::OldKin:
                return;
        }
    }

    // The relatives the whole tree went by from the person to the dated record: a row of ancestors or
    // descendants from the person each named, of every later row the last; the first few, and the last.
    void KinOnTheWay(std::uint32_t person, Ground& ground) {
        // At most 12 steps are walked and at most 4 relatives named, which bounds both the work
        // and the length of the text.
        constexpr int kWalked = 12;
        constexpr std::size_t kNamed = 4;
        const TreeYears& tree = facts_.decisions.treeYears;
        struct Named {
            Kin kin;
            int steps;
            bool ofPerson;
            std::uint32_t record;
        };
        std::vector<Named> named;
        // Taken as cut until the walk comes to an end of its own, at a record without a next step
        // or at a family.
        bool cut = true;
        std::uint32_t at = person;
        for (int walked = 0; walked < kWalked; ++walked) {
            const KinStep step = tree.Via(at);
            if (step.record == kNoRecord) {
                cut = false;
                break;
            }
            const bool row = step.kin == Kin::Parent || step.kin == Kin::Child;
            // Only a row that does not start at the person is folded into one entry. Parent,
            // Parent, Child, Child gives a parent of 1 step and a parent of 2, both of the person,
            // then a single child of 2 steps holding the last record.
            if (!named.empty() && row && named.back().kin == step.kin && !named.back().ofPerson) {
                ++named.back().steps;
                named.back().record = step.record;
            } else {
                // Still counted from the person while the same row of ancestors or descendants
                // goes on from the first relative; after a change of kind it stays false for the
                // rest of the way.
                const bool ofPerson =
                    named.empty() || (named.back().ofPerson && named.back().kin == step.kin && row);
                named.push_back({step.kin, ofPerson && !named.empty() ? named.back().steps + 1 : 1, ofPerson,
                                 step.record});
            }
            // A family ends the way: it is named as the last, and no further step is asked from
            // it.
            if (step.kin == Kin::Family) {
                cut = false;
                break;
            }
            at = step.record;
        }
        // Keeps the first three at most and puts the dated record after them: six entries become
        // four, two entries of a walk that ran out become three. The Parent and 1 of that last
        // entry are fixed values and tell nothing of how it is related; kinCut marks this.
        if (cut || named.size() > kNamed) {
            named.resize(std::min(named.size(), kNamed - 1));
            named.push_back({Kin::Parent, 1, false, tree.Origin(person)});
            cut = true;
        }
        // The cross-references are joined in one string, and the views into it are made only in
        // the second loop, since a string that grows may move its text. With "@I1@" and "@I23@"
        // the ends are 4 and 9, so the second view starts at 4 and is 5 long.
        kinXrefs_.clear();
        std::vector<std::size_t> ends;
        for (const Named& each : named) {
            kinXrefs_ += DecodedView(facts_.texts.Xref(each.record), facts_.charset, scratch_);
            ends.push_back(kinXrefs_.size());
        }
        ground.kin.clear();
        std::size_t begin = 0;
        for (std::size_t i = 0; i < named.size(); ++i) {
            ground.kin.push_back({named[i].kin, named[i].steps, named[i].ofPerson,
                                  std::string_view(kinXrefs_).substr(begin, ends[i] - begin)});
            begin = ends[i];
        }
        ground.kinCut = cut;
    }

    DecisionSink& sink_;
    const ReportFacts& facts_;
    const RecordGraph& graph_;
    // Made once from the graph and shared by the calls of Judge.
    FamilyYears families_;
    std::vector<std::string_view> kinds_;    // by tag number
    std::vector<std::uint32_t> laterCause_;  // per cross-reference, made when first asked
    // Filled anew for each row; its views rest partly on the strings below, so those must not
    // change between filling it and Take.
    Decision decision_;
    std::string xref_;
    std::string ofXref_;
    std::string kinXrefs_;
    std::string name_;
    // For passing use only: what is made in it is appended to another string at once, and no view
    // in decision_ rests on it.
    std::string scratch_;
};

}  // namespace

// The rows and their buffers live for this call alone, so no text of a decision may be used after
// it returns. Only decisions are handed on here, no mentions.
void HandDecisions(DecisionSink& sink, const ReportFacts& facts) {
    DecisionRows(sink, facts).Hand();
}

}  // namespace wiedhaak
