// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordReader.h"
#include "LimitError.h"

#include "GedcomLine.h"
#include "LineBreaks.h"
#include "RecordRules.h"
#include "RecordTags.h"
#include "Subtrees.h"
#include "TextOps.h"
#include "BatchCodes.h"
#include "RecordTextsReading.h"
#include "EmptiedStructures.h"
#include "XrefTable.h"
#include "LivingRule.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace wiedhaak {

namespace {

// Reads a batch's lines, keeping per record what the decisions need.
class BatchReader {
public:
    BatchReader(Batch& batch, const ReadingRules& rules)
        : batch_(batch),
          rules_(rules),
          anySubtrees_(!rules.subtreeTags.empty()),
          living_(rules.datesTellAbove, rules.recentDeathFrom),
          subtrees_(rules.subtreeTags),
          codes_(batch),
          texts_(batch.texts),
          emptied_(batch) {
        for (std::size_t t = 0; t < rules_.upperTexts.size(); ++t) {
            textSizes_ |= std::uint64_t{1} << std::min<std::size_t>(rules_.upperTexts[t].size(), 63);
            allTexts_ |= std::uint64_t{1} << std::min(t, Batch::kTextsTold);
        }
    }

    // Reads the lines, each ended by LF, CR LF or a CR alone (the last one maybe by nothing).
    void Read() {
        if (rules_.texts) {
            // About what the texts of a batch of a family tree take, so that they grow once at most.
            batch_.texts.packed.reserve(batch_.lines.size() / 8);
        }
        const bool texts = !rules_.upperTexts.empty();
        if (rules_.noContact || rules_.noPaths) {
            // A loop of its own, so that a reading without the options pays nothing for them.
            texts ? ReadLines<true, true, true>() : ReadLines<false, true, true>();
        } else if (rules_.structures) {
            texts ? ReadLines<true, true>() : ReadLines<false, true>();
        } else {
            texts ? ReadLines<true, false>() : ReadLines<false, false>();
        }
        ClosePrivate();
        emptied_.Finish();
        ReadHeaderFacts(batch_);
        if (rules_.texts) {
            texts_.Pack(batch_.records.size());
        }
        FindLineBeforeFirstRecord(batch_, batch_.records.empty() ? batch_.lineCount : firstRecordLine_);
    }

private:
    // Reads the lines, each also against the texts when there are any, for where it stands when structures
    // are looked at, and for what --no-contact and --no-paths mark. Each way a loop of its own.
    template <bool kTexts, bool kStructures, bool kMarks = false>
    [[gnu::noinline]] void ReadLines() {
        const char* const begin = batch_.lines.data();
        const char* const end = begin + batch_.lines.size();
        const char* rest =
            ForEachLine(begin, end, batch_.lines.size(), [this](const char* line, std::size_t size) {
                Line<kTexts, kStructures, kMarks>(std::string_view(line, size));
                ++lineIndex_;
                return true;
            });
        if (rest < end) {
            Line<kTexts, kStructures, kMarks>(std::string_view(rest, static_cast<std::size_t>(end - rest)));
            ++lineIndex_;
        }
        batch_.lineCount = lineIndex_;
    }

    // A line read in the common way: a one-digit level, a blank and the tag. It takes no call unless it
    // tells something (the general reading, TakeLine, takes the others).
    template <bool kTexts, bool kStructures, bool kMarks = false>
    [[gnu::always_inline]] void Line(std::string_view line) {
        const int level = OneDigitLevel(line);
        if (level < 1 || IsBlank(line[2]) || line[2] == '@') {
            GeneralLine<kTexts, kStructures, kMarks>(line);
            return;
        }
        // Only a tag of four units can be one looked for (a blank among them never equals a letter).
        TagKind kind = TagKind::Other;
        if (line.size() == 6 || (line.size() > 6 && IsBlank(line[6]))) {
            kind = KindOf(std::string_view(line.data() + 2, 4));
        }
        TakeLine<kTexts, kStructures, kMarks>(line, static_cast<std::uint64_t>(level), 6, kind);
    }

    template <bool kTexts, bool kStructures, bool kMarks = false>
    [[gnu::noinline]] void GeneralLine(std::string_view line) {
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        if (level == 0u) {
            StartRecord(line, at);
            return;
        }
        // Before the first record, the lines are looked at once the batch is read (FindLineBeforeFirstRecord).
        if (!level && !batch_.records.empty() && !Trimmed(line).empty()) {
            Unplaced(UnplacedLine::NoLevel);
        }
        TagKind kind = TagKind::Other;
        if (level) {
            kind = KindOf(TagOfLine(line, at));
        }
        TakeLine<kTexts, kStructures, kMarks>(line, level, at, kind);
    }

    // A line of this level (none for a line without one) and kind, read up to at: after its tag, when its
    // kind is looked for.
    template <bool kTexts, bool kStructures, bool kMarks = false>
    [[gnu::always_inline]] void TakeLine(std::string_view line, std::optional<std::uint64_t> level,
                                         std::size_t at, TagKind kind) {
        if constexpr (kMarks) {
            if (kind == TagKind::File && rules_.noPaths && !batch_.records.empty()) {
                batch_.records.back().flags |= kHasFile;
            }
        }
        if (kStructures && level) {
            Opened(*level, line);
        }
        if (kTexts) {
            MatchTexts(line);
        }
        // Most lines tell nothing more: a tag not looked for, or a place outside a death event, which at
        // level 1 only ends the event before it.
        if (kind == TagKind::Other || living_.Ignores(kind) || (OnlyReported(kind) && !rules_.texts)) {
            if constexpr (kMarks) {
                if (contactGoes_ && kind == TagKind::Other && level > 0u && MayBeContactLine(line)) {
                    Contact(*level, line);
                }
            }
            if (level == 1u) {
                living_.OtherLevel1();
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
        MatchRecordTexts(batch_.records.back(), line);
    }

    // Marks the record when the line equals one of the texts, and which one it equals.
    void MatchRecordTexts(BatchRecord& record, std::string_view line) {
        if ((record.flags & kMatchesText) && batch_.textsMatched == allTexts_) {
            return;
        }
        if (const std::uint64_t equal = TextsEqualTo(line, rules_.upperTexts); equal != 0) {
            record.flags |= kMatchesText;
            batch_.textsMatched |= equal;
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
        living_.Take(*level, kind, value, record);
        if (OnlyReported(kind)) {
            texts_.Take(*level, kind, value, record);
        }
        bool linked = false;
        if (*level == 1 && IsLinkTag(kind)) {
            if (const std::optional<BatchXref> target = codes_.PointerXref(line, at, tag)) {
                AddLink(record, kind, *target);
                linked = true;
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
            const auto link = static_cast<std::uint32_t>(batch_.links.size() - 1);
            if (*level >= 2 && rules_.structures) {
                const auto lineAt = static_cast<std::size_t>(line.data() - batch_.lines.data());
                emptied_.Below(*level, line, lineAt, link, contactGoes_);
            } else if (*level == 1 && header_ && EqualsUpperCased(TagOfLine(line, at), "SUBM")) {
                batch_.headerSubmitterLinks.push_back(link);
            }
        }
    }

    // Keeps the first line of the batch that cannot be placed in a record.
    void Unplaced(UnplacedLine why) {
        if (batch_.unplaced == UnplacedLine::None) {
            batch_.unplaced = why;
            batch_.unplacedLine = lineIndex_;
        }
    }

    // Starts a record at a level-0 line, read up to at.
    void StartRecord(std::string_view line, std::size_t at) {
        if (batch_.records.empty()) {
            firstRecordLine_ = lineIndex_;
        }
        living_.StartRecord();
        BatchRecord record;
        std::string_view tag = NextWord(line, at);
        if (IsXrefWord(tag)) {
            record.xref = XrefOf(tag);
            tag = NextWord(line, at);
        } else if (!tag.empty() && tag.front() == '@') {
            // A cross-reference without its closing @: nothing can point to it, but the record is what its
            // tag says.
            record.flags |= kBrokenXref;
            tag = NextWord(line, at);
        }
        // An @ in the tag is a cross-reference read apart (a blank or a control character inside it, or its
        // first @ missing): what the record is cannot be told.
        if (tag.find('@') != std::string_view::npos) {
            Unplaced(UnplacedLine::BrokenRecordLine);
        }
        record.tag = codes_.TagNumber(tag);
        if (EqualsUpperCased(tag, "INDI")) {
            record.flags |= kIndividual;
        } else if (EqualsUpperCased(tag, "FAM")) {
            record.flags |= kFamily;
        }
        header_ = batch_.records.empty() && EqualsUpperCased(tag, "HEAD");
        contactGoes_ = rules_.noContact && LosesContact((record.flags & kIndividual) != 0,
                                                        (record.flags & kFamily) != 0,
                                                        EqualsUpperCased(tag, "SUBM"));
        if (!rules_.upperTexts.empty()) {
            MatchRecordTexts(record, line);
        }
        record.linksEnd = static_cast<std::uint32_t>(batch_.links.size());
        if (rules_.texts) {
            texts_.Pack(batch_.records.size());
        }
        batch_.records.push_back(record);
        if (rules_.texts) {
            texts_.Start(line, at, record, lineIndex_);
        }
        if (rules_.structures) {
            ClosePrivate();
            recordStart_ = static_cast<std::size_t>(line.data() - batch_.lines.data());
            countedUpTo_ = recordStart_;
            linesCounted_ = 0;
            recordFirstLink_ = record.linksEnd;
            emptied_.StartRecord(static_cast<std::uint32_t>(batch_.records.size() - 1), recordStart_,
                                 recordFirstLink_);
            Opened(0, line);
        }
    }

    // A line of this level was read: the structures of the lines before it of the same or a higher level end.
    // Most lines end none that is looked at: the rest is apart, so that they take no call.
    void Opened(std::uint64_t level, std::string_view line) {
        minLevelSincePointer_ = std::min(minLevelSincePointer_, level);
        if (level > 0 && emptied_.Wants(level)) {
            const auto lineAt = static_cast<std::size_t>(line.data() - batch_.lines.data());
            emptied_.Line(level, line, lineAt, contactGoes_);
        }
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

    // A line of this level of a record whose contact structures go: one of them goes with the lines below it.
    [[gnu::noinline]] void Contact(std::uint64_t level, std::string_view line) {
        std::size_t at = 0;
        ReadLevel(line, at);
        if (batch_.records.empty() || privateLevel_ >= 0 || !IsContactTag(TagOfLine(line, at))) {
            return;
        }
        const auto lineAt = static_cast<std::size_t>(line.data() - batch_.lines.data());
        MarkStructure(lineAt, lineAt, 0, level, true);
        if (level >= 2) {
            emptied_.Below(level, line, lineAt, EmptiedStructure::kNoLink, true);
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
            const auto [start, end] = LineBefore(lines, recordStart_, at);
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
        if (MarkTakesTheRecord(level, parentLevel)) {
            if (record.xref.code != BatchXref::kNone || (record.flags & kBrokenXref)) {
                record.flags |= kPrivateMark;
            }
            return;
        }
        MarkStructure(at, static_cast<std::size_t>(line.data() - lines), linesBack, parentLevel, false);
    }

    // The structure of this level whose line begins at this place (at) in the batch, linesBack lines before
    // the line being read (which begins at lineAt), goes with the lines below it: a structure marked
    // private, or a contact structure.
    void MarkStructure(std::size_t at, std::size_t lineAt, std::uint64_t linesBack, std::uint64_t level,
                       bool contact) {
        const auto lineInRecord = static_cast<std::uint32_t>(LinesBefore(lineAt) - linesBack);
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
        marks.push_back({recordNumber, lineInRecord, contact});
        auto& going = batch_.linesGoing;
        while (!going.empty() && going.back().first >= firstLink) {
            going.pop_back();
        }
        if (!going.empty() && going.back().second > firstLink) {
            going.back().second = firstLink;
        }
        privateLevel_ = static_cast<std::int64_t>(level);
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

    BatchXref XrefOf(std::string_view xref) { return codes_.XrefOf(xref); }

    // Keeps a link of the record, a line of level 1: of its kind where it links individuals and families,
    // otherwise as a pointer.
    void AddLink(BatchRecord& record, TagKind tag, const BatchXref& target) {
        AddLink(record,
                LinkKindOf(tag, (record.flags & kIndividual) != 0, (record.flags & kFamily) != 0), target, 1);
    }

    void AddLink(BatchRecord& record, LinkKind kind, const BatchXref& target, std::uint64_t level) {
        if (batch_.links.size() >= UINT32_MAX - 1) {
            throw LimitError(Limit::RecordsOrLinks);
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
    std::uint64_t allTexts_ = 0;   // as Batch::textsMatched, with every text matched
    LivingFacts living_;
    std::size_t recordStart_ = 0;          // where the level-0 line of the record being read begins
    std::size_t countedUpTo_ = 0;          // the record's lines were counted up to here
    std::uint64_t linesCounted_ = 0;
    std::uint32_t recordFirstLink_ = 0;    // the batch's links before the record
    std::uint64_t minLevelSincePointer_ = 0;  // the lowest level of a line since the last pointer line
    std::vector<std::pair<std::uint64_t, std::uint32_t>> openPointers_;  // (level, link), levels rising
    Subtrees<char> subtrees_;  // the subtrees the run takes out, line by line as the run reads them
    std::int64_t privateLevel_ = -1;  // of the structure marked private being read; -1 for none
    bool contactGoes_ = false;        // the record being read loses its contact structures
    bool header_ = false;             // it is the header, the batch's first record
    std::uint32_t privateFirstLink_ = 0;
    BatchCodes codes_;  // the batch's numbers of cross-references and tags
    std::uint64_t lineIndex_ = 0;  // the lines of the batch before the one being read
    std::uint64_t firstRecordLine_ = 0;  // the lines of the batch before its first record
    RecordTextsReading texts_;           // with ReadingRules::texts
    EmptiedStructures emptied_;          // with ReadingRules::structures
};

}  // namespace

void ReadBatch(Batch& batch, const ReadingRules& rules) {
    BatchReader(batch, rules).Read();
}

}  // namespace wiedhaak
