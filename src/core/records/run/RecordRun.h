// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FilterModes.h"
#include "GedcomLine.h"
#include "MentionScan.h"
#include "RecordGraph.h"
#include "RecordPlan.h"
#include "RecordTags.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace wiedhaak {

// The two readings of the record rules as modes of the run's loop: the first hands every line to the
// planner, the second (the run of the plan) writes what it keeps. A pointer line goes in the run as
// PointerLineGoes (RecordRules.h) says, by which the records only the removed used were decided.

// Whether the level-1 line, read up to at, just after its level, is a link a record keeping its links only
// keeps: HUSB, WIFE or CHIL of a family, FAMC or FAMS of an individual, whose value is one pointer.
template <typename Unit>
bool IsFamilyLinkLine(std::basic_string_view<Unit> line, std::size_t at, bool family) {
    if (PointerOfLine(line, at).empty()) {
        return false;
    }
    return IsFamilyLink(LinkKindOf(KindOf(TagOfLine(line, at)), !family, family));
}

// What a run of a record plan counts beside the lines (RunResult has each).
struct RecordRunCounts {
    std::uint64_t pointerLines = 0;
    std::uint64_t privateStructures = 0;
    std::uint64_t contactStructures = 0;
    std::uint64_t paths = 0;
    std::uint64_t emptied = 0;
    std::uint64_t voided = 0;
};

// Subtree mode together with a record plan: a line also goes when its record goes, a line whose value is one
// pointer to a record that goes goes with the lines below it, and so does a structure marked private or a
// contact structure that goes; of a
// record that keeps its links only, the other lines go; so does a structure the removals leave empty. The
// subtrees see every line, so that they end where they would alone. Watched, it tells the watch of every
// line (a loop of its own, so that a run without one pays nothing for it). Rewriting, a line may be written
// other than it was read: a path shortened (--no-paths), a pointer to @VOID@, a name made for a submitter
// the header keeps (also a loop of its own).
template <typename Unit, bool kWatched = false, bool kRewriting = false>
class RecordMode {
public:
    static constexpr bool kKeepsCutLines = false;
    static constexpr bool kRewrites = kRewriting;

    RecordMode(const std::vector<std::string>& subtreeTags, std::vector<std::string>& removedRecords,
               const RecordPlanner& plan, RecordRunCounts& counts, MentionScan* mentions = nullptr)
        : mentions_(mentions),
          subtrees_(subtreeTags, removedRecords),
          anySubtrees_(!subtreeTags.empty()),
          plan_(plan),
          marks_(plan.PrivateStructures()),
          counts_(counts),
          pointerLines_(counts.pointerLines),
          privateStructures_(counts.privateStructures),
          contactStructures_(counts.contactStructures),
          paths_(counts.paths) {}

    static LineVerdict ByFirstUnit(Unit) { return LineVerdict::Look; }
    [[gnu::always_inline]] bool Keeps(std::basic_string_view<Unit> line, Unit first) {
        if constexpr (kWatched) {
            return KeepsWatched(line, first);
        } else {
            return KeepsLine(line, first);
        }
    }
    static bool StepEnds(bool) { return true; }
    static bool StepOpenAtEnd() { return false; }

    // The line just kept as it is to be written instead, once: a FILE line whose path was shortened. Whole
    // tells whether the loop writes it (not a line too long to hold, which is written as it was).
    const std::basic_string<Unit>* Rewritten(bool whole)
        requires kRewriting
    {
        if (!rewrite_) {
            return nullptr;
        }
        rewrite_ = false;
        if (!whole) {
            return nullptr;
        }
        ++*rewriteCount_;
        return &rewritten_;
    }

private:
    // Keeps, and tells the watch of each line.
    [[gnu::always_inline]] bool KeepsWatched(std::basic_string_view<Unit> line, Unit first) {
        const bool kept = KeepsLine(line, first);
        if constexpr (std::is_same_v<Unit, char> && kRewriting) {
            mentions_->LineInline(line, kept);
        } else if constexpr (std::is_same_v<Unit, char>) {
            mentions_->Line(line, kept);
        } else {
            mentions_->Line(kept ? Utf8Of(line) : std::string(), kept);
        }
        return kept;
    }

    [[gnu::always_inline]] bool KeepsLine(std::basic_string_view<Unit> line, Unit first) {
        // Most lines need little reading. One that starts with a digit but 0 starts no record, and goes with
        // the record it stands in. One that stays is kept (unless a subtree takes it) when the record points
        // to none that goes, or when it does not end in an @ (no pointer line). The level is read here only
        // when it is one digit, as nearly always; the subtrees need it for every line. A record whose lines
        // are told one by one (one that keeps its links only, or has structures marked private) reads every
        // line.
        const int level = OneDigitLevel(line);
        if (inDropped_ || readEveryLine_ || first < Unit('1') || first > Unit('9') ||
            (anySubtrees_ && level < 0)) {
            return KeepsRead(line);
        }
        if ((anySubtrees_ && !subtrees_.KeepsAt(line, subtrees_.LevelOf(line))) || inRemovedRecord_) {
            return false;
        }
        if constexpr (kRewriting) {
            // Of a record whose FILE lines are looked at, only those are read (and any line of another
            // level than one digit, or with another blank than a space after its tag, may be one).
            if (looksAtFiles_ && (level < 0 || MayBeFileLine(line))) {
                return KeepsRead(line);
            }
        }
        if (!pointersMayGo_ || !MayEndInPointer(line, 0)) {
            return true;
        }
        if (level < 0) {
            return KeepsRead(line);
        }
        return !PointerGoes(line, 1, static_cast<std::uint64_t>(level));
    }

    // Keeps, for a line that must be read.
    [[gnu::noinline]] bool KeepsRead(std::basic_string_view<Unit> line) {
        const auto read = subtrees_.LevelOf(line);
        const bool bySubtree = subtrees_.KeepsAt(line, read);
        const std::optional<std::uint64_t>& level = read.level;
        if (level == 0u) {
            StartRecord();
            if constexpr (kRewriting) {
                form_ = (run_ & kRunMade) ? plan_.FormOf(record_ - 1) : LivingForm::Placeholder;
                inName_ = false;
                named_ = false;
                if ((run_ & kRunMade) && plan_.MakesName(record_ - 1)) {
                    // Right after its level-0 line, the name made for it.
                    rewritten_.assign(line);
                    rewritten_.append(plan_.MadeName<Unit>());
                    rewrite_ = true;
                    rewriteCount_ = &made_;
                }
            }
        } else {
            ++lineInRecord_;
        }
        if (inDropped_ && (!level || *level > droppedLevel_)) {
            return false;
        }
        inDropped_ = false;
        inEmptied_ = false;
        if (inRemovedRecord_) {
            return false;
        }
        // Below its level-0 line, a record told line by line keeps no structure marked private, and when it
        // keeps its links only, no other line (one without a level included).
        if (readEveryLine_ && level != 0u) {
            if (level && MarkedPrivate()) {
                Drop(*level);
                const PrivateStructure& mark = marks_[nextMark_];
                if (mark.emptied) {
                    ++counts_.emptied;
                    pointerLines_ += mark.pointerLines;
                    inEmptied_ = true;
                } else {
                    ++(mark.contact ? contactStructures_ : privateStructures_);
                }
                return false;
            }
            if ((run_ & kRunLinksOnly) &&
                (level != 1u || !IsFamilyLinkLine(line, read.at, (run_ & kRunFamily) != 0))) {
                if constexpr (kRewriting) {
                    if (form_ > LivingForm::Placeholder && level && bySubtree) {
                        return KeepsInForm(line, read.at, *level);
                    }
                }
                return false;
            }
        }
        if constexpr (kRewriting) {
            if (bySubtree && level > 0u && (run_ & kRunMade) && plan_.VoidsLine(record_ - 1, lineInRecord_)) {
                // A pointer its structure requires, to a record that goes: in GEDCOM 7 to @VOID@.
                static constexpr Unit kVoid[] = {Unit('@'), Unit('V'), Unit('O'),
                                                 Unit('I'), Unit('D'), Unit('@')};
                std::size_t at = read.at;
                TagOfLine(line, at);
                rewritten_.assign(line.substr(0, std::min(at + 1, line.size())));
                rewritten_.append(kVoid, std::size(kVoid));
                rewrite_ = true;
                rewriteCount_ = &counts_.voided;
                return true;
            }
        }
        if (bySubtree && level > 0u && pointersMayGo_ && PointerGoes(line, read.at, *level)) {
            return false;
        }
        if constexpr (kRewriting) {
            if (bySubtree && level > 0u && (run_ & kRunPaths)) {
                return KeepsPath(line, read.at, *level);
            }
        }
        return bySubtree;
    }

    // A line other than a link of an individual kept in a form (--living-as), read up to at, after its level:
    // its SEX stays; in the form Name its NAME lines with their name pieces; otherwise its first NAME line
    // is written with the made name ("Levend //"), in the form Surname with the name's surname.
    bool KeepsInForm(std::basic_string_view<Unit> line, std::size_t at, std::uint64_t level)
        requires kRewriting
    {
        std::size_t tagEnd = at;
        const std::basic_string_view<Unit> tag = TagOfLine(line, tagEnd);
        if (level == 2 && inName_) {
            for (const std::string_view piece : {"GIVN", "SURN", "NPFX", "NSFX", "SPFX", "NICK", "TYPE"}) {
                if (EqualsUpperCased(tag, piece)) {
                    return true;
                }
            }
            return false;
        }
        if (level != 1) {
            return false;
        }
        inName_ = false;
        if (EqualsUpperCased(tag, "SEX")) {
            return true;
        }
        if (!EqualsUpperCased(tag, "NAME")) {
            return false;
        }
        if (form_ == LivingForm::Name) {
            inName_ = true;
            return true;
        }
        if (named_) {
            return false;
        }
        named_ = true;
        const std::basic_string_view<Unit> value = line.substr(std::min(tagEnd + 1, line.size()));
        rewritten_.assign(line.substr(0, tagEnd));
        rewritten_.push_back(Unit(' '));
        rewritten_.append(plan_.template LivingName<Unit>());
        rewritten_.append({Unit(' '), Unit('/')});
        if (form_ == LivingForm::Surname) {
            const std::size_t open = value.find(Unit('/'));
            const std::size_t close = open == value.npos ? open : value.find(Unit('/'), open + 1);
            if (close != value.npos) {
                rewritten_.append(value.substr(open + 1, close - open - 1));
            }
        }
        rewritten_.push_back(Unit('/'));
        rewrite_ = true;
        rewriteCount_ = &made_;
        return true;
    }

    // Whether a line of a one-digit level may be a FILE line: the tag's letters in either case, then a blank
    // or the end.
    static bool MayBeFileLine(std::basic_string_view<Unit> line) {
        const auto upper = [&](std::size_t i) { return static_cast<char32_t>(line[i]) & ~char32_t{0x20}; };
        return line.size() >= 6 && upper(2) == 'F' && upper(3) == 'I' && upper(4) == 'L' && upper(5) == 'E' &&
               (line.size() == 6 || IsBlank(line[6]));
    }

    // A line of a record whose FILE lines are looked at, read up to at, just after its level: the header's
    // FILE goes with the lines below it; a path on the user's computer is shortened to the file's name.
    bool KeepsPath(std::basic_string_view<Unit> line, std::size_t at, std::uint64_t level)
        requires kRewriting
    {
        const std::basic_string_view<Unit> tag = TagOfLine(line, at);
        static constexpr Unit kFile[] = {Unit('F'), Unit('I'), Unit('L'), Unit('E')};
        if (!EqualsUpperCased(tag, std::basic_string_view<Unit>(kFile, 4))) {
            return true;
        }
        if ((run_ & kRunHeader) && level == 1) {
            Drop(level);
            ++paths_;
            return false;
        }
        const std::size_t valueAt = std::min(at + 1, line.size());
        const std::basic_string_view<Unit> value = line.substr(valueAt);
        if (const std::optional<std::size_t> name = LocalPathNameAt(value)) {
            rewritten_.assign(line.substr(0, valueAt));
            rewritten_.append(value.substr(*name));
            rewrite_ = true;
            rewriteCount_ = &paths_;
        }
        return true;
    }

    void StartRecord() {
        run_ = plan_.RunOf(record_);
        inRemovedRecord_ = (run_ & kRunRemoved) != 0;
        pointersMayGo_ = (run_ & kRunPointersMayGo) != 0;
        readEveryLine_ =
            !inRemovedRecord_ && (run_ & (kRunLinksOnly | kRunPrivateStructures | kRunMade)) != 0;
        looksAtFiles_ = !inRemovedRecord_ && (run_ & kRunPaths) != 0;
        lineInRecord_ = 0;
        while (nextMark_ < marks_.size() && marks_[nextMark_].record < record_) {
            ++nextMark_;
        }
        ++record_;
    }

    // Whether the line just counted begins a structure marked private.
    bool MarkedPrivate() {
        const std::uint64_t record = record_ - 1;
        while (nextMark_ < marks_.size() && marks_[nextMark_].record == record &&
               marks_[nextMark_].line < lineInRecord_) {
            // A contact structure in a structure left empty went with it.
            contactStructures_ += inEmptied_ && marks_[nextMark_].contact;
            ++nextMark_;
        }
        return nextMark_ < marks_.size() && marks_[nextMark_].record == record &&
               marks_[nextMark_].line == lineInRecord_;
    }

    // The line of this level (above 0) goes, with the lines below it.
    void Drop(std::uint64_t level) {
        inDropped_ = true;
        droppedLevel_ = level;
    }

    // Whether the line of this level (above 0), read up to at, is one pointer to a record that goes: it then
    // goes with the lines below it.
    bool PointerGoes(std::basic_string_view<Unit> line, std::size_t at, std::uint64_t level) {
        if (!PointsToRemoved(line, at)) {
            return false;
        }
        Drop(level);
        ++pointerLines_;
        return true;
    }

    // Whether the line, read up to at, is one pointer to a record that goes.
    bool PointsToRemoved(std::basic_string_view<Unit> line, std::size_t at) const {
        if constexpr (std::is_same_v<Unit, char>) {
            return plan_.RemovesPointerOfLine(line, at);
        } else {
            const std::basic_string_view<Unit> pointer = PointerOfLine(line, at);
            return !pointer.empty() && plan_.RemovesPointerTo(Utf8Of(pointer));
        }
    }

    MentionScan* mentions_;
    SubtreeMode<Unit> subtrees_;
    const bool anySubtrees_;
    const RecordPlanner& plan_;
    const std::vector<PrivateStructure>& marks_;
    std::size_t nextMark_ = 0;
    RecordRunCounts& counts_;
    std::uint64_t& pointerLines_;
    std::uint64_t& privateStructures_;
    std::uint64_t& contactStructures_;
    std::uint64_t& paths_;
    // The line kept, as it is to be written, and what counts it: only when rewriting.
    struct NoText {};
    [[no_unique_address]] std::conditional_t<kRewriting, std::basic_string<Unit>, NoText> rewritten_;
    bool rewrite_ = false;
    std::uint64_t* rewriteCount_ = nullptr;
    std::uint64_t made_ = 0;  // names made
    LivingForm form_ = LivingForm::Placeholder;  // of the record being read
    bool inName_ = false;                        // in a NAME it keeps in that form
    bool named_ = false;                         // its first NAME was written
    std::uint64_t record_ = 0;
    std::uint64_t lineInRecord_ = 0;
    std::uint8_t run_ = 0;
    bool inRemovedRecord_ = false;
    bool pointersMayGo_ = true;  // the record points to one that goes (before the first: looked at)
    bool readEveryLine_ = false;
    bool looksAtFiles_ = false;  // its FILE lines are read (--no-paths)
    bool inDropped_ = false;  // in a pointer line or a private structure that goes, with the lines below it
    bool inEmptied_ = false;  // in a structure left empty that goes
    std::uint64_t droppedLevel_ = 0;
};

// The first reading for a record plan: every line goes to the planner, and none is written.
template <typename Unit>
class PlanningMode {
public:
    static constexpr bool kKeepsCutLines = false;

    explicit PlanningMode(RecordPlanner& planner) : planner_(planner) {}

    static LineVerdict ByFirstUnit(Unit) { return LineVerdict::Look; }
    bool Keeps(std::basic_string_view<Unit> line, Unit) {
        if constexpr (std::is_same_v<Unit, char>) {
            planner_.Line(line);
        } else {
            planner_.Line(Utf8Of(line));
        }
        return false;
    }
    static bool StepEnds(bool) { return true; }
    static bool StepOpenAtEnd() { return false; }

private:
    RecordPlanner& planner_;
};

}  // namespace wiedhaak
