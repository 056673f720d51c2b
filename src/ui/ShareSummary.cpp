// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareSummary.h"

#include <numeric>
#include <optional>

namespace wiedhaak {

namespace {

// "1 persoon", "2 personen".
std::string Counted(std::uint64_t number, const char* one, const char* many) {
    // Zero takes the plural: "0 personen". The words may include a verb, which is how callers let
    // it agree with the number: "1 persoon gaat", "2 personen gaan".
    return DutchNumber(number) + " " + (number == 1 ? one : many);
}

// The records of a tag among those of a count by tag.
std::uint64_t OfTag(const std::vector<std::pair<std::string, std::uint64_t>>& byTag, const char* tag) {
    // The tag is compared exactly, case included. One that is not in the list counts as 0, so
    // callers can ask for FAM without knowing whether a family was removed.
    for (const auto& [name, number] : byTag) {
        if (name == tag) {
            return number;
        }
    }
    return 0;
}

std::uint64_t AllOf(const std::vector<std::pair<std::string, std::uint64_t>>& byTag) {
    // The starting value fixes the type of the running sum; a plain 0 would make it an int and cut
    // off large counts.
    return std::accumulate(byTag.begin(), byTag.end(), std::uint64_t{0},
                           [](std::uint64_t sum, const auto& entry) { return sum + entry.second; });
}

// Why people go, as a sentence says it after their number ("2 die mogelijk nog leven"), or after "omdat"
// where all of them go for one reason ("omdat ze mogelijk nog leven").
struct WhyWords {
    // Used when several reasons are listed, each after its own number.
    const char* one;
    const char* many;
    // Used after "omdat", when one reason covers everyone. Null where a reason has no such
    // sentence, which sends SummaryText to the list form instead.
    const char* becauseOne;
    const char* becauseMany;
};

// The because forms have a subject of their own, "die" for one person and "ze" for more, while the
// other two lean on the number before them. A new reason needs all four, or it gets the general
// words at the end.
WhyWords WhyPeopleGo(RemovalReason reason) {
    switch (reason) {
        case RemovalReason::Living:
            return {"die mogelijk nog leeft", "die mogelijk nog leven", "die mogelijk nog leeft",
                    "ze mogelijk nog leven"};
        case RemovalReason::RecentlyDied:
            return {"die kort geleden overleed", "die kort geleden overleden", "die kort geleden overleed",
                    "ze kort geleden overleden"};
        case RemovalReason::Private:
            return {"die als privé gemarkeerd is", "die als privé gemarkeerd zijn",
                    "die als privé gemarkeerd is", "ze als privé gemarkeerd zijn"};
        case RemovalReason::OutsideBranch:
            // The first two are the same on purpose of grammar: without a verb, nothing in them
            // changes with the number.
            return {"buiten de gekozen tak", "buiten de gekozen tak", "die buiten de gekozen tak valt",
                    "ze buiten de gekozen tak vallen"};
        case RemovalReason::SameXref:
            return {"met dezelfde verwijzing als iemand die eruit gaat",
                    "met dezelfde verwijzing als iemand die eruit gaat",
                    "die dezelfde verwijzing heeft als iemand die eruit gaat",
                    "ze dezelfde verwijzing hebben als iemand die eruit gaat"};
        case RemovalReason::Unlinked:
            return {"die als plaatshouder niets meer verbindt", "die als plaatshouder niets meer verbinden",
                    "die als plaatshouder niets meer verbindt", "ze als plaatshouder niets meer verbinden"};
        case RemovalReason::Named:
        case RemovalReason::Subtree:
        case RemovalReason::OnlyUsedByRemoved:
            break;
    }
    // Reasons without words of their own arrive here. The null pointers must not be joined to a
    // string, so becauseOne has to be tested before either because form is used.
    return {"om een andere reden", "om een andere reden", nullptr, nullptr};
}

// The line break goes before a sentence and not after it, so the text neither starts nor ends with
// an empty line, whichever sentences are left out.
void Sentence(std::string& text, const std::string& sentence) {
    text += text.empty() ? "" : "\n";
    text += sentence;
}

}  // namespace

std::string DutchNumber(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string shown;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A point comes where the number of digits still to write is a multiple of three. For
        // 1234567 that is at i = 1 (6 left) and i = 4 (3 left), giving 1.234.567; i > 0 keeps 123
        // from becoming .123.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            shown += '.';
        }
        shown += digits[i];
    }
    return shown;
}

// Builds the text from sentences in a fixed order, most of them added only when their count is
// above zero. The order carries meaning: "Ook" and "Daarvan" refer back to sentences before them,
// so moving one can make it say something else.
std::string SummaryText(const PublishSummary& summary, const std::vector<std::string>& tags) {
    std::string text;
    const RecordPlanCounts& counts = summary.counts;
    // Everything about records and their details depends on this. The tags, the warnings, the end
    // mark and the closing count below are told without it too.
    if (summary.decided) {
        std::uint64_t people = 0;
        std::string why;
        int reasons = 0;
        // Holds the last reason that had people, so it says something about all of them only when
        // reasons is 1.
        std::optional<RemovalReason> only;
        // The loop's number serves both as index into removedByReason and as enum value, so the
        // two must keep the same order.
        for (int reason = 0; reason < kRemovalReasons; ++reason) {
            const std::uint64_t number = OfTag(counts.removedByReason[reason], "INDI");
            if (number > 0) {
                const WhyWords words = WhyPeopleGo(static_cast<RemovalReason>(reason));
                people += number;
                ++reasons;
                only = static_cast<RemovalReason>(reason);
                // With 2 living and 1 private this grows to "2 die mogelijk nog leven, 1 die als
                // privé gemarkeerd is", which the sentence below puts after "3 personen gaan
                // eruit: ".
                why += (why.empty() ? "" : ", ") + DutchNumber(number) + " " +
                       (number == 1 ? words.one : words.many);
            }
        }
        // This test has to come first: without people, only is empty, and the next branch
        // dereferences it. One reason with because words gives "2 personen gaan eruit, omdat ze
        // mogelijk nog leven."; several reasons, or one without such words, give the list.
        if (people == 0) {
            Sentence(text, "Er gaat niemand uit de boom.");
        } else if (const WhyWords words = WhyPeopleGo(*only); reasons == 1 && words.becauseOne) {
            Sentence(text, Counted(people, "persoon gaat", "personen gaan") + " eruit, omdat " +
                               (people == 1 ? words.becauseOne : words.becauseMany) + ".");
        } else {
            Sentence(text, Counted(people, "persoon gaat", "personen gaan") + " eruit: " + why + ".");
        }
        if (summary.inLivingForm > 0) {
            Sentence(text, Counted(summary.inLivingForm, "persoon die", "personen die") + " mogelijk nog " +
                               (summary.inLivingForm == 1 ? "leeft, blijft" : "leven, blijven") +
                               " staan met alleen een naam en het geslacht, zodat de boom zijn vorm houdt.");
        }
        // Persons in the living form are counted among the placeholders too and were told just
        // above, so they are taken off: 5 placeholders of which 3 in the living form leave 2.
        // Testing with > keeps the unsigned subtraction from wrapping.
        if (counts.placeholders > summary.inLivingForm) {
            Sentence(text, Counted(counts.placeholders - summary.inLivingForm, "persoon of gezin blijft",
                                   "personen en gezinnen blijven") +
                               " als lege plaatshouder staan, zodat de boom zijn vorm houdt.");
        }
        if (counts.familiesShortened > 0) {
            Sentence(text, Counted(counts.familiesShortened, "gezin houdt", "gezinnen houden") +
                               " alleen de koppelingen naar wie blijft, omdat een gezinslid eruit gaat.");
        }
        const std::uint64_t families = OfTag(counts.removedByTag, "FAM");
        // The part of the removed families that went because too few members were left.
        const std::uint64_t emptied =
            OfTag(counts.removedByReason[static_cast<int>(RemovalReason::Unlinked)], "FAM");
        if (families > 0) {
            // Three endings. Of 5 families, 5 emptied gives the reason for all after a colon, 2
            // emptied gives ", 2 omdat er geen twee gezinsleden van overblijven.", and 0 gives
            // just a full stop. The test for equality comes first, since the second one would hold
            // there as well.
            Sentence(text, Counted(families, "gezin gaat", "gezinnen gaan") + " helemaal weg" +
                               (emptied == families ? ": er blijven geen twee gezinsleden van over."
                                : emptied > 0       ? ", " + DutchNumber(emptied) +
                                                    " omdat er geen twee gezinsleden van overblijven."
                                              : "."));
        }
        // What remains after persons and families: 10 by tag and 2 of other kinds, less 4 persons
        // and 1 family, makes 7. The numbers are unsigned, and people was added up by reason, so a
        // removed person must be counted under one reason only or the difference can wrap.
        const std::uint64_t others =
            AllOf(counts.removedByTag) + counts.removedOfOtherKinds - people - families;
        const int onlyUsed = static_cast<int>(RemovalReason::OnlyUsedByRemoved);
        // This adds up all tags under the reason, INDI and FAM included, so comparing it with
        // others relies on persons and families not being given this reason.
        const std::uint64_t used =
            AllOf(counts.removedByReason[onlyUsed]) + counts.removedOfOtherKindsByReason[onlyUsed];
        if (others > 0) {
            // After "Ook" the verb stands before the number, so it is chosen here and not within
            // Counted's words.
            Sentence(text, "Ook " + std::string(others == 1 ? "gaat " : "gaan ") +
                               Counted(others, "ander record", "andere records") +
                               " weg (bronnen, notities en dergelijke)" +
                               (used == others ? ": ze hoorden alleen bij wie eruit gaat."
                                : used > 0     ? ", " + DutchNumber(used) +
                                                 " omdat ze alleen bij wie eruit gaat hoorden."
                                           : "."));
        }
        if (summary.privateStructures > 0) {
            // Both verbs must agree with the number: "1 gegeven dat als privé gemarkeerd is, gaat
            // eruit" against "3 gegevens die als privé gemarkeerd zijn, gaan eruit".
            Sentence(text, Counted(summary.privateStructures, "gegeven dat", "gegevens die") +
                               " als privé gemarkeerd " + (summary.privateStructures == 1 ? "is" : "zijn") +
                               ", " + (summary.privateStructures == 1 ? "gaat" : "gaan") +
                               " eruit met alles wat eronder staat.");
        }
        if (summary.contactStructures > 0) {
            Sentence(text, Counted(summary.contactStructures, "adres, telefoonnummer, e-mailadres of website gaat",
                                   "adressen, telefoonnummers, e-mailadressen en websites gaan") +
                               " eruit (van inzenders, personen en gezinnen; archieven houden de hunne).");
        }
        if (summary.paths > 0) {
            Sentence(text, Counted(summary.paths, "pad", "paden") + " naar een map op uw computer " +
                               (summary.paths == 1 ? "is" : "zijn") +
                               " ingekort tot de bestandsnaam of weggelaten.");
        }
        if (summary.emptiedStructures > 0) {
            // "zou" gets "den" behind it for more than one: "1 gegeven dat daarna leeg of
            // onvolledig zou zijn, gaat", but "3 gegevens die daarna leeg of onvolledig zouden
            // zijn, gaan".
            Sentence(text, Counted(summary.emptiedStructures, "gegeven dat", "gegevens die") +
                               " daarna leeg of onvolledig zou" + (summary.emptiedStructures == 1 ? "" : "den") +
                               " zijn, " + (summary.emptiedStructures == 1 ? "gaat" : "gaan") +
                               " ook eruit, zodat het bestand geldig blijft.");
        }
        // Adds up the verdicts that come before LivingBornDated in the enum. A new verdict for
        // someone who has died must therefore be placed before it, and one for someone living at
        // or after it.
        const std::uint64_t dead = std::accumulate(
            std::begin(counts.verdicts),
            std::begin(counts.verdicts) + static_cast<int>(LifeVerdict::LivingBornDated), std::uint64_t{0});
        if (dead > 0) {
            Sentence(text, dead == 1
                               ? std::string("1 persoon blijft, omdat die overleden is of te lang geleden "
                                             "leefde om nog te leven.")
                               : DutchNumber(dead) +
                                     " personen blijven, omdat ze overleden zijn of te lang "
                                     "geleden leefden om nog te leven.");
        }
        // "Daarvan" points to the number in the sentence before, so OldKin has to be among the
        // verdicts added up there.
        const std::uint64_t byKin = counts.verdicts[static_cast<int>(LifeVerdict::OldKin)];
        if (byKin > 0) {
            Sentence(text, byKin == 1
                               ? std::string("Daarvan heeft 1 persoon zelf geen datum: de familie laat zien "
                                             "dat die al lang overleden is.")
                               : "Daarvan hebben " + DutchNumber(byKin) +
                                     " personen zelf geen datum: hun familie laat zien dat ze al lang "
                                     "overleden zijn.");
        }
        if (counts.keptAsPublic > 0) {
            // The quoted words are the header of the tick's column in ShareRowsModel; the two must
            // be changed together.
            Sentence(text, Counted(counts.keptAsPublic, "persoon die", "personen die") + " mogelijk nog " +
                               (counts.keptAsPublic == 1 ? "leeft, blijft" : "leven, blijven") +
                               ": u hebt \"Toch publiceren\" aangevinkt.");
        }
    }
    // Lists the tags that were asked for, in the order given, whether or not the file has any
    // lines with them.
    if (!tags.empty()) {
        std::string list;
        for (const std::string& tag : tags) {
            list += (list.empty() ? "" : ", ") + tag;
        }
        Sentence(text, "Met alles wat eronder staat, gaan deze tags eruit: " + list + ".");
    }
    // Starts with a space because it follows a finished sentence. Both warnings below end with it.
    const std::string_view lookAtThem = " Kijk ze na: klik hierboven op \"genoemd in tekst\".";
    if (summary.mentionLines > 0) {
        Sentence(text, "Let op: " +
                           Counted(summary.mentionLines, "regel die blijft, noemt", "regels die blijven, noemen") +
                           " de naam van iemand die eruit gaat." + std::string(lookAtThem));
    }
    if (summary.emailLines > 0 || summary.phoneLines > 0) {
        // The first part of the sentence spells out the whole clause, the second leans on it: 2
        // lines with an e-mail address and 1 with a phone number give "2 regels die blijven,
        // noemen een e-mailadres en 1 regel een telefoonnummer".
        const auto lines = [](std::uint64_t number, bool first) {
            return first ? Counted(number, "regel die blijft, noemt", "regels die blijven, noemen")
                         : Counted(number, "regel", "regels");
        };
        std::string found;
        if (summary.emailLines > 0) {
            found = lines(summary.emailLines, true) + " een e-mailadres";
        }
        if (summary.phoneLines > 0) {
            // With no e-mail lines, found is still empty and the phone numbers take the full
            // clause themselves.
            found += (found.empty() ? lines(summary.phoneLines, true) : " en " + lines(summary.phoneLines, false)) +
                     " een telefoonnummer";
        }
        Sentence(text, "Let op: " + found + ", misschien van uzelf of van iemand die nog leeft." +
                           std::string(lookAtThem));
    }
    // Just whitespace follows the mark in this case; data after it is a refusal, told by
    // RefusalText under DataAfterEndMark.
    if (summary.endMark) {
        Sentence(text, "Het bestand eindigt op regel " + DutchNumber(summary.endMark->line) +
                           " met een Ctrl-Z (het einde-bestandsteken van DOS); wat erna staat, is alleen "
                           "witruimte en blijft weg.");
    }
    // Added without a condition, so the summary is not empty even when nothing is taken out. The
    // noun follows the lines read, not those written: "1 van de 20 regels".
    Sentence(text, "Het nieuwe bestand houdt " + DutchNumber(summary.lines.linesWritten) + " van de " +
                       Counted(summary.lines.linesRead, "regel", "regels") + ".");
    return text;
}

std::string RefusalText(const Refusal& refusal, const std::string& file) {
    // Opens the first two refusals; the others need the file's name or the line number elsewhere
    // in their sentence.
    const std::string line = "Regel " + DutchNumber(refusal.line) + " van " + file;
    // Each reason uses its own fields of the refusal: bytesAfter is read for DataAfterEndMark
    // alone and xref for PersonNotFound alone, so whoever makes such a refusal has to fill them.
    switch (refusal.why) {
        case Refusal::Why::NoLevel:
            return line +
                   " begint niet met een niveau (staat er een onzichtbaar teken voor?). Bij welke persoon "
                   "die regel hoort, is niet te zeggen; daarom wordt er niets van gemaakt.";
        case Refusal::Why::BrokenRecordLine:
            return line +
                   " begint een record waarvan de verwijzing niet te lezen is (staat er een spatie of "
                   "een ander teken in?). Wat dat record is, is niet te zeggen; daarom wordt er niets van "
                   "gemaakt.";
        case Refusal::Why::BeforeFirstRecord:
            return file + " lijkt geen GEDCOM-bestand: regel " + DutchNumber(refusal.line) +
                   " staat voor de eerste regel van niveau 0 (een GEDCOM-bestand begint met \"0 HEAD\").";
        case Refusal::Why::NoRecord:
            return file + " is geen GEDCOM-bestand: er staat geen regel van niveau 0 in.";
        case Refusal::Why::DataAfterEndMark:
            return "Op regel " + DutchNumber(refusal.line) + " van " + file +
                   " staat een Ctrl-Z (het einde-bestandsteken van DOS), en daarna nog " +
                   Counted(refusal.bytesAfter, "byte", "bytes") +
                   ". Die zouden verloren gaan; haal de Ctrl-Z weg als de rest erbij hoort.";
        case Refusal::Why::PersonNotFound:
            return "In " + file + " staat geen persoon " + refusal.xref + ". Kies een persoon uit de lijst.";
        case Refusal::Why::OutputIsInput:
            return "Het bestand kan niet over zichzelf heen geschreven worden. Kies een andere naam.";
        // The text promises that the preview is being made again, so the caller has to start that
        // when it shows this.
        case Refusal::Why::Changed:
            return file +
                   " is veranderd sinds het voorbeeld; er is niets opgeslagen. Het voorbeeld wordt "
                   "opnieuw gemaakt: kijk het na en sla dan opnieuw op.";
    }
    // Reached by a reason that has no case above. The text is then empty, so a new reason needs
    // its own case for the user to be told anything.
    return {};
}

}  // namespace wiedhaak
