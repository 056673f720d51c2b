// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRecordRuns.h"

#include "CliProgram.h"
#include "FileError.h"
#include "FileStream.h"
#include "GedcomLine.h"
#include "RecordReport.h"
#include "TextKey.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace wiedhaak {

namespace {

// The first few of the texts, separated by commas, with "..." when there are more.
std::string FirstFew(const std::vector<std::string>& texts, std::size_t total) {
    // The caller has already cut the list; total is the full number and only decides on the dots.
    // Five texts with a total of 12 end in ", ...", five with a total of 5 do not.
    std::string list;
    for (const std::string& text : texts) {
        list += list.empty() ? "" : ", ";
        list += ShownText(text);
    }
    return total > texts.size() ? list + ", ..." : list;
}

// The records of each tag as "3 personen, 2 gezinnen", then those of other kinds together; with their total.
std::string KindsText(const std::vector<std::pair<std::string, std::uint64_t>>& byTag, std::uint64_t others,
                      std::uint64_t* total) {
    // A file can give every record a tag of its own: past the first few kinds, the rest are summed.
    constexpr std::size_t kMostKinds = 8;
    std::string kinds;
    // The total is added to and not set, so the caller starts it at 0. The others are counted
    // here, before the loop adds the kinds past the limit to them; counting them afterwards would
    // count those kinds twice.
    if (total) {
        *total += others;
    }
    for (std::size_t k = 0; k < byTag.size(); ++k) {
        const auto& [tag, number] = byTag[k];
        if (total) {
            *total += number;
        }
        // With ten tags the first eight are named. If the last two have 4 and 1 records and others
        // came in as 2, the closing part says 7 records of other kinds.
        if (k >= kMostKinds) {
            others += number;
            continue;
        }
        // A tag without words of its own is shown itself: two records of _FOO become "2 records
        // _FOO", and an empty tag gives "records zonder tag".
        const KindWordsRow* known = KindWordsOf(tag);
        const std::string kind =
            !known ? (number == 1 ? "record " : "records ") + (tag.empty() ? std::string("zonder tag") : tag)
            : number == 1 ? std::string(known->one)
                          : std::string(known->many);
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(number) + " " + kind;
    }
    // Tested after the loop, because others may have grown from 0 there. An empty result means
    // that there was nothing to count, which the callers use to leave out the brackets.
    if (others > 0) {
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(others) +
                 (others == 1 ? " record van andere soorten" : " records van andere soorten");
    }
    return kinds;
}

}  // namespace

RecordRules RecordRulesOf(const CliOptions& options) {
    RecordRules rules;
    rules.recordTexts = options.records;
    rules.livingYears = options.livingYears;
    rules.publicXrefs = options.publicXrefs;
    rules.ancestorsOf = options.ancestorsOf;
    rules.descendantsOf = options.descendantsOf;
    rules.generations = options.generations;
    // The system clock counts in UTC, so around New Year the year can differ for some hours from
    // the one on the user's own calendar.
    const std::chrono::year_month_day today{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    rules.currentYear = static_cast<int>(today.year());
    rules.privateMarks = options.privateMarks;
    rules.keepLinks = options.keepLinks;
    // Without a chosen form, individuals who may be living are removed, not shortened to a
    // placeholder.
    rules.livingAs = options.livingAs.value_or(LivingForm::Removed);
    rules.diedWithin = options.diedWithin;
    rules.wholeTree = options.wholeTree;
    // Assigned only when given, so that the default of RecordRules stays in force otherwise.
    if (options.livingName) {
        rules.livingName = *options.livingName;
    }
    rules.noContact = options.noContact;
    rules.noPaths = options.noPaths;
    rules.report = !options.reportFile.empty();
    // The same texts mean different things in different modes; only in the subtree mode are they
    // tags.
    if (options.mode == FilterMode::Subtree) {
        rules.subtreeTags = options.texts;
    }
    if (options.prunePointers) {
        // The level-0 records the subtrees take go whole: the pointers to them go with them.
        for (const std::string& text : options.texts) {
            // A tag without a level can match at level 0 too, so it counts here like one with
            // level 0. A tag bound to a deeper level takes only part of a record, whose pointers
            // must stay. Texts that do not parse are passed over.
            if (auto tag = ParseSubtreeTag(text); tag && (!tag->level || *tag->level == 0)) {
                rules.recordTags.push_back(tag->tag);
            }
        }
    }
    return rules;
}

bool RefuseIndividualsNotFound(const RecordPlanner& plan, const CliOptions& options) {
    // Both lists are printed in full before the return, so the user can correct every wrong
    // reference after one run.
    for (const std::string& xref : plan.PublicNotFound()) {
        PrintError("--public " + std::string(ShownText(xref)) + ": " + options.input +
                   " heeft geen persoon met deze verwijzing");
    }
    for (const std::string& start : plan.BranchNotFound()) {
        PrintError(std::string(ShownText(start)) + ": " + options.input +
                   " heeft geen persoon met deze verwijzing");
    }
    return !plan.PublicNotFound().empty() || !plan.BranchNotFound().empty();
}

std::string DataAfterEndMarkText(const std::string& input, const EndOfInputMark& mark) {
    return input + ", regel " + std::to_string(mark.line) +
           ": een Ctrl-Z (het einde-bestandsteken van DOS) midden in het bestand; daarna volgen nog " +
           std::to_string(mark.bytesNotRead) + " bytes die anders verloren zouden gaan (haal de Ctrl-Z weg "
           "als de rest erbij hoort)";
}

bool RefuseUnreadableInput(const RecordPlanner& plan, const std::optional<EndOfInputMark>& endMark,
                           const CliOptions& options) {
    // The checks go from the structure of the file to the names asked for, and each refusal
    // returns at once. A missing reference is thus reported only for a file that could be divided
    // into records.
    if (const std::optional<RecordPlanner::Unplaced> unplaced = plan.FirstUnplaced()) {
        const std::string at = options.input + ", regel " + std::to_string(unplaced->line) + ": ";
        switch (unplaced->why) {
            case UnplacedLine::NoLevel:
                PrintError(at + "de regel begint niet met een niveau (staat er een onzichtbaar teken voor?); "
                                "bij welk record hij hoort is niet te zeggen, dus er is niets geschreven");
                break;
            case UnplacedLine::BrokenRecordLine:
                PrintError(at + "de verwijzing of de tag van dit record is niet te lezen (een spatie of een "
                                "ander teken in de verwijzing?); wat het record is, is niet te zeggen, dus er "
                                "is niets geschreven");
                break;
            case UnplacedLine::BeforeFirstRecord:
                PrintError(at + "dit lijkt geen GEDCOM-bestand: de regel staat voor de eerste regel van "
                                "niveau 0 (een GEDCOM-bestand begint met \"0 HEAD\"); er is niets geschreven");
                break;
            // There is no line to point to in a file without records, so these two cases share a
            // message that names only the input.
            case UnplacedLine::NoRecord:
            case UnplacedLine::None:
                PrintError(options.input + ": dit is geen GEDCOM-bestand: er staat geen regel van niveau 0 "
                                           "in; er is niets geschreven");
                break;
        }
        return true;
    }
    // A mark with no data after it is no reason to refuse; Filter mentions it after the run.
    if (endMark && endMark->dataFollows) {
        PrintError(DataAfterEndMarkText(options.input, *endMark) + "; er is niets geschreven");
        return true;
    }
    for (const std::string& xref : plan.NamedNotFound()) {
        PrintError("--record " + std::string(ShownText(xref)) + ": " + options.input +
                   " heeft geen record met deze verwijzing (hoofdletters tellen mee)");
    }
    // Tested after the loop so that all missing references are named before the refusal.
    if (!plan.NamedNotFound().empty()) {
        return true;
    }
    // These texts are only reported: the function goes on to return false and the run continues
    // with the rules that did match.
    for (const std::string& text : plan.TextsMatchingNothing()) {
        PrintError("--record \"" + std::string(ShownText(text)) + "\": geen regel van " + options.input +
                   " is gelijk aan deze tekst; daarom is er niets weggelaten");
    }
    return false;
}

void ReportRecordPlan(const RecordPlanner& plan, const RunResult& result, const CliOptions& options) {
    const RecordPlanCounts& counts = plan.Counts();
    std::uint64_t total = 0;
    // KindsText fills total as well, so it is called in a statement of its own before the message
    // uses the number.
    const std::string kinds = KindsText(counts.removedByTag, counts.removedOfOtherKinds, &total);
    PrintError("records verwijderd: " + std::to_string(total) + (kinds.empty() ? "" : " (" + kinds + ")") +
               "; regels met een verwijzing ernaar verwijderd: " + std::to_string(result.pointerLines));
    std::string reasons;
    // The table gives the order and the words, while row.value gives the index into the counts, so
    // the rows need not follow the order of the enum.
    for (const RemovalReasonRow& row : kRemovalReasonRows) {
        const int reason = static_cast<int>(row.value);
        // A reason can have records of other kinds only, so both counts are looked at. Reasons
        // that removed nothing are left out.
        if (!counts.removedByReason[reason].empty() || counts.removedOfOtherKindsByReason[reason] > 0) {
            reasons += (reasons.empty() ? "" : "; ") + std::string(row.words) + ": " +
                       KindsText(counts.removedByReason[reason], counts.removedOfOtherKindsByReason[reason],
                                 nullptr);
        }
    }
    if (!reasons.empty()) {
        PrintError("waarom: " + reasons);
    }
    if (options.WholeRecords()) {
        PrintError("gezinnen ingekort tot hun koppelingen: " + std::to_string(counts.familiesShortened) +
                   "; plaatshouders: " + std::to_string(counts.placeholders) +
                   "; als privé gemarkeerde gegevens verwijderd: " +
                   std::to_string(result.privateStructures));
    }
    // An empty optional compares less than any value, so this is false without --living-as and the
    // dereferences below always have a value. Removed and Placeholder must come before the forms
    // with a name in the enum.
    if (options.livingAs > LivingForm::Placeholder) {
        const std::uint64_t kept = plan.InLivingForm();
        // Here the enum value itself is the index, so the rows of kLivingFormRows must stand in
        // the order of LivingForm.
        PrintError("--living-as " + std::string(kLivingFormRows[static_cast<int>(*options.livingAs)].words) +
                   ": " +
                   std::to_string(kept) +
                   (kept == 1 ? " persoon die mogelijk nog leeft" : " personen die mogelijk nog leven") +
                   ", als plaatshouder met " +
                   (*options.livingAs == LivingForm::Name ? "de eigen naam" : "een gemaakte naam"));
    }
    // Printed even when the number is 0, as for the paths below: the user asked for this removal
    // and learns that nothing was found.
    if (options.noContact) {
        PrintError("contactgegevens verwijderd (adres, telefoon, e-mail, fax, website): " +
                   std::to_string(result.contactStructures));
    }
    if (options.noPaths) {
        PrintError("paden van uw computer ingekort tot de bestandsnaam of weggelaten: " +
                   std::to_string(result.paths));
    }
    // Unlike the counts of options the user set, this one and the next are side effects of other
    // removals and are mentioned only when they occurred.
    if (result.emptiedStructures > 0) {
        PrintError("gegevens verwijderd die leeg of onvolledig achterbleven (zoals 1 SLGC zonder zijn FAMC): " +
                   std::to_string(result.emptiedStructures));
    }
    if (result.voidedPointers > 0) {
        PrintError("verwijzingen vervangen door @VOID@ (GEDCOM 7): " + std::to_string(result.voidedPointers));
    }
    if (options.livingYears) {
        std::string dead;
        std::string living;
        for (const LifeVerdictRow& row : kLifeVerdictRows) {
            // The verdict OldKin is left out unless the whole tree was asked for, so that no count
            // of it appears in other runs.
            if (row.value == LifeVerdict::OldKin && !options.wholeTree) {
                continue;
            }
            // The reference chooses which of the two lists this row is added to, so one pass over
            // the table builds both in the table's order.
            std::string& text = CountsAsLiving(row.value) ? living : dead;
            const std::uint64_t count = counts.verdicts[static_cast<int>(row.value)];
            text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + std::string(row.words);
        }
        // With nobody allowed through --public the last part is left out altogether, not shown as
        // 0.
        PrintError("--living=" + std::to_string(*options.livingYears) + ": als overleden gehouden: " + dead +
                   "; als levend verwijderd: " + living +
                   (options.publicXrefs.empty()
                        ? std::string()
                        : "; toegestaan met --public: " + std::to_string(counts.keptAsPublic)));
    }
}

std::vector<std::string> LevelZeroLinesTaken(const CliOptions& options, const RunResult& result) {
    std::vector<std::string> xrefs;
    // Equal counts of lines read and written mean that nothing was removed, so there is nothing to
    // warn of, even if a text has the form of a level-0 line.
    if ((options.mode != FilterMode::SingleLine && options.mode != FilterMode::Tree) ||
        result.counters.linesRead == result.counters.linesWritten) {
        return xrefs;
    }
    for (const std::string& text : options.texts) {
        std::size_t at = 0;
        const std::string_view line = text;
        // ReadLevel moves the position on, and NextWord continues from there. "0 @I3@ INDI" yields
        // @I3@; "1 NAME" stops at this test and "0 HEAD" at the next, having no cross-reference.
        if (ReadLevel(line, at) != 0u) {
            continue;
        }
        const std::string_view xref = NextWord(line, at);
        if (!IsPointer(xref)) {
            continue;
        }
        PrintError("let op: " + std::string(options.mode == FilterMode::Tree ? "--tree" : "--line") + " \"" +
                   text + "\" laat alleen de regel van niveau 0 weg; de regels eronder blijven staan en horen "
                   "nu bij het record ervoor. --record " + std::string(xref) + " laat het hele record weg");
        xrefs.push_back(TextKey(xref));
        if (options.mode == FilterMode::SingleLine) {
            // The line was compared with a to z equal to A to Z: the file may spell it either way.
            for (const std::string& spelled : {UpperCased(xref), LowerCased(xref)}) {
                if (spelled != xref) {
                    xrefs.push_back(TextKey(spelled));
                }
            }
        }
    }
    return xrefs;
}

void ReportDanglingPointers(const std::vector<std::string>& records, const CliOptions& options,
                            bool toStdout) {
    constexpr std::size_t kFirstFew = 5;
    if (options.dryRun || toStdout) {
        // The minimum keeps the end of the range inside a short list. With 12 records, 5 are
        // copied and the full size passed along makes FirstFew add the dots.
        std::vector<std::string> first(records.begin(),
                                       records.begin() + std::min(records.size(), kFirstFew));
        PrintError(std::to_string(records.size()) + " record(s) verwijderd (" +
                   FirstFew(first, records.size()) +
                   "); of er nog naar verwezen wordt, wordt alleen in een uitvoerbestand nagegaan");
        return;
    }
    PointersFound found;
    try {
        // Opens the output by its name, so this has to be called after the finished file was put
        // in place; before that the name could still lead to the old contents.
        LineReader written(OpenInputFile(options.output));
        found = FindPointersTo(records, written, kFirstFew);
    } catch (const FileError& error) {
        // Caught here and not passed on: the output is already complete, so a failure to read it
        // back must not turn the run into an error.
        PrintError("de verwijzingen naar de verwijderde records konden niet nagegaan worden: " +
                   std::string(error.what()));
        return;
    }
    // Nothing is said when no kept line points to a removed record.
    if (found.lines > 0) {
        PrintError(std::to_string(found.lines) +
                   (found.lines == 1 ? " regel verwijst" : " regels verwijzen") +
                   " nog naar een verwijderd record (" + FirstFew(found.first, found.first.size()) + ")");
    }
}

}  // namespace wiedhaak
