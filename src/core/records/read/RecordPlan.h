// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineWriter.h"
#include "RecordGraph.h"
#include "RecordRules.h"
#include "TextEncoding.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wiedhaak {

struct RemovedNames;
class DecisionSink;
class MentionWatch;

// How the run treats the lines of a record.
enum RecordRunFlag : std::uint8_t {
    kRunRemoved = 1,            // every line goes
    kRunPointersMayGo = 2,      // it has a pointer line to a record that goes
    kRunLinksOnly = 4,          // only its level-0 line and its links (as kRunFamily says) stay
    kRunFamily = 8,             // its links are HUSB, WIFE and CHIL; otherwise FAMC and FAMS
    kRunPrivateStructures = 16,  // it has structures marked private
    kRunPaths = 32,              // its FILE lines are looked at (--no-paths)
    kRunHeader = 64,             // it is the header, whose FILE line goes (--no-paths)
    kRunMade = 128,              // a line of it is written other than it was read: to @VOID@, or a name made
};

// The record rules in two stages: reads a file's lines once into a compact index (RecordReader, RecordGraph),
// keeping per record only what the decisions need (its cross-reference, tag,
// earliest counting year, death, birth and private marks, the targets of its pointer lines, and where a
// pointer line stands below another or in a structure that goes), and then decides by the rules what
// becomes of each record.
class RecordPlanner {
public:
    // The lines are read in batches of whole records of about batchBytes each, by the thread that hands them
    // on and, where the machine has more than one core, by one more; Decide and the destructor end it.
    static constexpr std::size_t kBatchBytes = 1 << 20;

    explicit RecordPlanner(RecordRules rules, std::size_t batchBytes = kBatchBytes);
    ~RecordPlanner();
    RecordPlanner(const RecordPlanner&) = delete;
    RecordPlanner& operator=(const RecordPlanner&) = delete;

    // Takes the next line of the file, without its line break (it holds no CR nor LF); a UTF-16 file's in
    // UTF-8.
    void Line(std::string_view line);
    // Takes the next lines of an 8-bit file as they stand in it, each with its break (LF, CR LF or a CR
    // alone); the last may lack one only at the end of the file. None may begin with a Ctrl-Z.
    void Lines(std::string_view wholeLines);

    // Decides, once every line was taken.
    void Decide();

    // Whether the record with this number goes (counted from 0 in the order of the level-0 lines).
    bool RemovesRecord(std::uint64_t record) const;
    // How the run treats the record with this number (RecordRunFlag); a number the plan has no record of
    // has its pointer lines looked at.
    std::uint8_t RunOf(std::uint64_t record) const;
    // The structures marked private in records that stay, in the order of the file.
    const std::vector<PrivateStructure>& PrivateStructures() const;
    // Whether the record with this number stays and has a pointer line to a record that goes: only then can
    // a pointer line of it go. Yes for a number the plan has no record of.
    bool RecordPointsToRemoved(std::uint64_t record) const;
    // Whether a pointer to this cross-reference (with its @s) points to a record that goes. A pointer to no
    // record of the file never does.
    bool RemovesPointerTo(std::string_view xref) const;
    // Whether the line's value is one pointer to a record that goes: read from at, just after the line's
    // level, the line goes on [@XREF@] TAG @X@ (as PointerOfLine reads it). An 8-bit line, or one in UTF-8.
    bool RemovesPointerOfLine(std::string_view line, std::size_t at) const;
    // The number of records the file has.
    std::uint64_t Records() const;
    // Whether the run writes a line other than it was read: a FILE line's path shortened (RecordRules::noPaths,
    // and a record that stays has one), a pointer to @VOID@ or a name made (VoidsLine, MakesName). A run
    // without keeps the loop of a run without the option.
    bool RewritesLines() const;
    // Whether the line (counted from 0, the level-0 line) of the record with this number is written to point
    // to @VOID@: the FAMC of an LDS child sealing whose family goes, in a GEDCOM 7 file.
    bool VoidsLine(std::uint64_t record, std::uint64_t line) const;
    // Whether the record with this number is a submitter kept for the header (KeepHeaderSubmitter), after
    // whose level-0 line the run writes MadeName: a line break and "1 NAME Privé" in the file's character
    // set ("Prive" where it is not known).
    bool MakesName(std::uint64_t record) const;
    // The form an individual the living rule took stays in (RecordRules::livingAs): Placeholder for any other
    // record; and the text of the name made for it (RecordRules::livingName), in the file's character set.
    LivingForm FormOf(std::uint64_t record) const;
    // How many individuals stay in that form (other than Placeholder).
    std::uint64_t InLivingForm() const;
    template <typename Unit>
    std::basic_string_view<Unit> LivingName() const {
        if constexpr (std::is_same_v<Unit, char>) {
            return LivingName8();
        } else {
            return LivingName16();
        }
    }
    template <typename Unit>
    std::basic_string_view<Unit> MadeName() const {
        if constexpr (std::is_same_v<Unit, char>) {
            return MadeName8();
        } else {
            return u"\r\n1 NAME Priv\u00E9";
        }
    }
    // The number of lines taken, once Decide was called.
    std::uint64_t LinesTaken() const;
    // The cross-references of RecordRules::publicXrefs that name no individual of the file (none, or
    // another kind of record), as given.
    const std::vector<std::string>& PublicNotFound() const;
    // The starts of branches (RecordRules::ancestorsOf, descendantsOf) that name no individual of the file,
    // each as its option and the cross-reference given ("--ancestors @I9@").
    const std::vector<std::string>& BranchNotFound() const;
    // The cross-references of RecordRules::recordTexts that name no record of the file, as given.
    const std::vector<std::string>& NamedNotFound() const;
    // The other texts of RecordRules::recordTexts that no line of the file equals, as given (of the first
    // Batch::kTextsTold such texts).
    const std::vector<std::string>& TextsMatchingNothing() const;
    // The first line of the file that cannot be placed in a record, by its number (from 1; 0 where the file
    // has no record at all), and why; none when every line has its place. The rules cannot know what such a
    // line tells about, so a run with them is refused. After Decide.
    struct Unplaced {
        UnplacedLine why;
        std::uint64_t line;
    };
    std::optional<Unplaced> FirstUnplaced() const;

    const RecordPlanCounts& Counts() const;

    // The encoding the file's lines were read in, which with its CHAR line tells how to show its texts in a
    // report. Before the first line.
    void SetEncoding(DetectedEncoding encoding);
    // With RecordRules::report, once after Decide: writes the report's header and a row per decision, on a
    // thread of its own while the run goes on (the report is not to be touched meanwhile). FinishDecisionRows
    // waits for it and throws what it threw (FileError as LineWriter does); the destructor waits too. Throws
    // std::logic_error without a report asked for.
    void StartDecisionRows(LineWriter& report);
    void FinishDecisionRows();
    // The same decisions as data, handed to the sink on that thread; FinishDecisions waits for it.
    void StartDecisions(DecisionSink& sink);
    void FinishDecisions();
    // With RecordRules::report, after Decide: the names of those who went or stay as placeholders.
    const RemovedNames& NamesOfRemoved() const;
    // With RecordRules::report: a row per mention the run found of those names.
    void WriteMentionRows(LineWriter& report, const MentionWatch& mentions) const;
    // The same mentions as data.
    void HandMentions(DecisionSink& sink, const MentionWatch& mentions) const;

private:
    std::string_view MadeName8() const;
    std::string_view LivingName8() const;
    std::u16string_view LivingName16() const;

    class Data;
    std::unique_ptr<Data> data_;
};

}  // namespace wiedhaak
