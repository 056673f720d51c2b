// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordReport.h"

#include "TextKey.h"
#include "TextOps.h"
#include "rules/LivingRule.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace wiedhaak {

namespace {

// The bytes that make a field quoted, and those that make it read as a formula where it starts.
constexpr auto kQuoted = [] {
    // Indexed by unsigned byte: a plain char may be signed, and a UTF-8 byte of 0x80 or more would
    // then index below the table. The lookups in AppendField cast for that reason.
    std::array<bool, 256> bytes{};
    // The string_view ends before the literal's terminating zero, so byte 0 stays unmarked. A loop
    // over the literal itself would mark it too.
    for (const unsigned char c : std::string_view(";\"\r\n")) {
        bytes[c] = true;
    }
    return bytes;
}();
constexpr auto kFormula = [] {
    std::array<bool, 256> bytes{};
    for (const unsigned char c : std::string_view("=+-@\t\r")) {
        bytes[c] = true;
    }
    return bytes;
}();

// Appends one field. A field that reads as a formula gets an apostrophe in front, and one with a
// separator, quote or line break is wrapped in quotes: =1 becomes '=1, and =a;b becomes "'=a;b".
// An empty field appends nothing.
void AppendField(std::string& row, std::string_view field) {
    const bool formula = !field.empty() && kFormula[static_cast<unsigned char>(field.front())];
    const bool quoted = std::any_of(field.begin(), field.end(),
                                    [](char c) { return kQuoted[static_cast<unsigned char>(c)]; });
    if (quoted) {
        row.push_back('"');
    }
    // Comes after the opening quote, so that the apostrophe is part of the field's content and
    // still stands first once a reader has taken the quotes off.
    if (formula) {
        row.push_back('\'');
    }
    if (!quoted) {
        row.append(field);
    } else {
        // A quote within a quoted field is doubled, or it would end the field early: a"b is
        // written as "a""b".
        for (const char c : field) {
            if (c == '"') {
                row.push_back('"');
            }
            row.push_back(c);
        }
    }
    if (quoted) {
        row.push_back('"');
    }
}

// Appends to what the row already holds, so a caller that uses its buffer again clears it first.
// Empty fields keep their separators: a, nothing and b give a;;b.
void AppendRow(std::string& row, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first) {
            row.push_back(';');
        }
        first = false;
        AppendField(row, field);
    }
}

// The digits of a number, in a buffer of the caller's.
struct Digits {
    // The largest 64-bit number has 20 digits, so to_chars cannot run out of room and its error
    // code needs no check.
    char digits[24];
    std::size_t size;

    explicit Digits(std::uint64_t n)
        : size(static_cast<std::size_t>(std::to_chars(digits, digits + 24, n).ptr - digits)) {}
    // The view points into this object. Used on a temporary it holds until the end of the full
    // expression, which is enough to append it but not to keep it.
    std::string_view View() const { return std::string_view(digits, size); }
};

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text in UTF-8: as it stands where it is ASCII, else decoded into scratch.
std::string_view Decoded(std::string_view text, Charset charset, std::string& scratch) {
    // ASCII text is returned without a copy and leaves scratch alone. Otherwise the result lies in
    // scratch, and the next call that decodes into the same buffer overwrites it, so it has to be
    // used before then.
    if (IsAscii(text)) {
        return text;
    }
    scratch = DecodedText(text, charset);
    return scratch;
}

// What the report shows of a text: a name, whose slashes (around its surname) separate words as blanks do,
// or a title, which keeps them.
enum class TextShown { Name, Title };

// Appends the text as ShownName or ShownTitle gives it, a word at a time.
void AppendShown(std::string& out, std::string_view text, TextShown shown, Charset charset, std::size_t most,
                 std::string& scratch) {
    const bool slashes = shown == TextShown::Name;
    const auto separates = [slashes](char c) { return IsBlank(c) || (slashes && c == '/'); };
    const std::string_view decoded = Decoded(text, charset, scratch);
    // The output may already hold text, such as an earlier partner and " & ". A blank goes only
    // between words added by this call, hence the comparison with this start.
    const std::size_t start = out.size();
    std::size_t characters = 0;
    for (std::size_t at = 0; at < decoded.size();) {
        while (at < decoded.size() && separates(decoded[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < decoded.size() && !separates(decoded[end])) {
            ++end;
        }
        // Only separators were left, or nothing at all, so the output gets no trailing blank.
        if (at == end) {
            break;
        }
        std::string_view word = decoded.substr(at, end - at);
        const bool blank = out.size() > start;
        // A limit of zero means no limit. With a limit of 5, "ab cdé" counts 2 for the first word,
        // 3 with the blank, then 4 and 5 for c and d. The é no longer fits, and "ab cd" is what is
        // appended.
        if (most != 0) {
            // The blank before the word counts as a character, and so does each that starts in UTF-8.
            std::size_t counted = characters + (blank ? 1 : 0);
            // No character would fit after the blank, so the blank is not written either: with a
            // limit of 3, "ab c" gives "ab".
            if (counted >= most) {
                break;
            }
            std::size_t fits = 0;
            for (; fits < word.size(); ++fits) {
                // Bytes of the form 10xxxxxx continue a character and are taken without counting,
                // so the cut falls before a lead byte and does not split a character.
                if ((static_cast<unsigned char>(word[fits]) & 0xC0) != 0x80) {
                    if (counted >= most) {
                        break;
                    }
                    ++counted;
                }
            }
            characters = counted;
            if (fits < word.size()) {
                end = decoded.size();
            }
            word = word.substr(0, fits);
        }
        if (blank) {
            out.push_back(' ');
        }
        out.append(word);
        at = end;
    }
}

// Writes the rows of the decisions, reckoning the grounds of the living rule again where they are asked.
// Each row is made in buffers of its own, used again for the next.
class DecisionRows {
public:
    // Holds references to the report, the facts and the graph, so all three must outlive this
    // object. The words for each tag are looked up once here, and Row then finds them by tag
    // number.
    DecisionRows(LineWriter& report, const ReportFacts& facts)
        : report_(report), facts_(facts), graph_(facts.graph), families_(facts.graph) {
        for (const std::string& tag : facts.tagNames) {
            kinds_.push_back(KindWords(tag));
        }
    }

    // Goes through the records in the order of the graph. The ground is filled before Row is
    // called, since Row writes whatever ground_ holds. A record that stays gets a row only when
    // the living rule is on and it is an individual that decides for itself.
    void Write() {
        const RecordDecisions& decisions = facts_.decisions;
        for (std::uint32_t r = 0; r < graph_.Records(); ++r) {
            // The methods that make a ground only append, so without this the previous record's
            // ground would run on into this row.
            ground_.clear();
            switch (decisions.fate[r]) {
                case RecordFate::Removed:
                    GroundOfReason(r);
                    Row(r, "weg", ReasonWords(decisions.reason[r]));
                    break;
                case RecordFate::Placeholder:
                    GroundOfReason(r);
                    Row(r, "plaatshouder", ReasonWords(decisions.reason[r]));
                    break;
                case RecordFate::LinksOnly:
                    MemberGone(r);
                    // The words are fixed because the stored reason tells nothing here:
                    // DecideRecords starts each record with the reason Named and does not change
                    // it when it sets LinksOnly.
                    Row(r, "alleen koppelingen", "een lid ging weg");
                    break;
                case RecordFate::Kept:
                    if (facts_.rules.livingYears && (graph_.records[r].flags & kIndividual) &&
                        graph_.DecidesForItself(r)) {
                        KeptIndividual(r);
                    }
                    break;
            }
        }
    }

private:
    // Judges the person again to tell why the record stays. A finding that counts as living is
    // reported as allowed with --public; any other shows its verdict as a letter.
    void KeptIndividual(std::uint32_t r) {
        const LifeFinding finding = Find(r);
        GroundOfFinding(finding);
        if (CountsAsLiving(finding.verdict)) {
            Row(r, "blijft", "toegestaan met --public");
            return;
        }
        char verdict[] = "overleden (a)";
        // Position 11 is the letter between the parentheses. The verdict's number is added to 'a',
        // so number 2 gives (c), and reordering the enumeration would change the letters in the
        // report.
        verdict[11] = static_cast<char>('a' + static_cast<int>(finding.verdict));
        Row(r, "blijft", verdict);
    }

    // Needs livingYears to be set, as it is read without a check. KeptIndividual is called only
    // after that check, and DecideRecords gives the reason Living only when the rule is on. The
    // same families_ goes into each call, so that years found for one person serve the next.
    LifeFinding Find(std::uint32_t person) {
        return Judge(graph_, families_, person, facts_.rules.currentYear, *facts_.rules.livingYears);
    }

    void Row(std::uint32_t r, std::string_view outcome, std::string_view reason) {
        const std::uint32_t tag = graph_.records[r].tag;
        // A tag number without an entry in kinds_ falls back to a general word.
        const std::string_view kind = tag < kinds_.size() ? kinds_[tag] : std::string_view("overig");
        name_.clear();
        // Must come before the cross-reference is decoded below: both use scratch_, and a view of
        // the cross-reference taken earlier could be overwritten by the name.
        NameOf(r);
        // The line's number, the outcome and the reason need no quotes and start with no sign.
        row_.clear();
        AppendRow(row_, {Decoded(facts_.texts.Xref(r), facts_.charset, scratch_), kind, name_});
        row_ += ';';
        row_ += Digits(facts_.texts.Line(r)).View();
        row_ += ';';
        row_ += outcome;
        row_ += ';';
        row_ += reason;
        row_ += ';';
        // Unlike the three fields before it, the ground can hold cross-references and tag names
        // taken from the input, so it goes through the quoting.
        AppendField(row_, ground_);
        report_.WriteLine(row_);
    }

    // An individual's first name; a family's partners' names; another record's title.
    void NameOf(std::uint32_t r) {
        const std::uint16_t flags = graph_.records[r].flags;
        if (flags & kIndividual) {
            AppendShown(name_, facts_.texts.FirstName(r), TextShown::Name, facts_.charset, 0, scratch_);
            return;
        }
        if (flags & kFamily) {
            for (std::uint32_t i = graph_.linkStart[r]; i < graph_.linkStart[r + 1]; ++i) {
                const Link link = graph_.links[i];
                if ((link.Kind() == LinkKind::Husb || link.Kind() == LinkKind::Wife) &&
                    link.Target() != Link::kNoTarget) {
                    // The separator is added before it is known whether this partner has a name,
                    // and taken back if nothing followed. With "Jan" before is 3, " & " makes it
                    // 6, and a size still 6 afterwards is cut to 3. While no name has been written
                    // no separator is added, so a nameless first partner leaves none in front.
                    const std::size_t before = name_.size();
                    if (before > 0) {
                        name_ += " & ";
                    }
                    AppendShown(name_, facts_.texts.FirstName(link.Target()), TextShown::Name,
                                facts_.charset, 0, scratch_);
                    if (name_.size() == before + (before > 0 ? 3 : 0)) {
                        name_.resize(before);
                    }
                }
            }
            return;
        }
        AppendShown(name_, facts_.texts.Title(r), TextShown::Title, facts_.charset, kMostTitleCharacters,
                    scratch_);
    }

    void AppendXref(std::uint32_t r) { ground_ += Decoded(facts_.texts.Xref(r), facts_.charset, scratch_); }

    // Appends the ground that goes with the stored reason. The decisions keep only the reason, so
    // the details are worked out again here, for Living by judging the person once more.
    void GroundOfReason(std::uint32_t r) {
        const Record& record = graph_.records[r];
        switch (facts_.decisions.reason[r]) {
            case RemovalReason::Named:
                if (record.flags & kNamedByXref) {
                    ground_ += "met --record ";
                    AppendXref(r);
                } else {
                    ground_ += "een regel gelijk aan een tekst van --record";
                }
                return;
            case RemovalReason::Private:
                ground_ += "gemarkeerd met RESN";
                return;
            case RemovalReason::Living:
                GroundOfFinding(Find(r));
                return;
            case RemovalReason::OutsideBranch:
                GroundOfBranch(r);
                return;
            case RemovalReason::Subtree:
                ground_ += "--subtree ";
                ground_ += ShownText(facts_.tagNames[record.tag]);
                return;
            case RemovalReason::Unlinked:
                // The bounds are those of RemoveUnlinked: a family needs two links left, another
                // record one.
                ground_ +=
                    (record.flags & kFamily) ? "minder dan twee koppelingen over" : "geen koppelingen over";
                return;
            case RemovalReason::OnlyUsedByRemoved:
                ground_ += "geen regel die blijft verwijst ernaar";
                return;
            case RemovalReason::SameXref:
                // This reason works both ways. A first record went because of a later one, which
                // has to be searched for; a later record went along with its first, whose line
                // number is given.
                if (graph_.DecidesForItself(r)) {
                    SameXrefCause(r);
                    return;
                }
                ground_ += "eerste record met deze verwijzing (regel ";
                ground_ += Digits(facts_.texts.Line(graph_.FirstOf(r))).View();
                ground_ += ") ging weg";
                return;
        }
    }

    // The later record of the first record's cross-reference that went by what it is or holds, and why.
    void SameXrefCause(std::uint32_t first) {
        // Filled in one pass over all records at the first request, so that later requests are a
        // lookup. Records that went as SameXref are passed over, as they followed another and are
        // no cause; of several causes the earliest in the file is kept.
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
        const std::uint32_t later = laterCause_[graph_.records[first].xref];
        if (later == kNoRecord) {
            ground_ += "een ander record met deze verwijzing ging weg";
            return;
        }
        ground_ += "ander record met deze verwijzing (regel ";
        ground_ += Digits(facts_.texts.Line(later)).View();
        ground_ += ") ";
        ground_ += ReasonWords(facts_.decisions.reason[later]);
    }

    // The branches an individual is not in, and the reason of privacy it would have gone for as well.
    void GroundOfBranch(std::uint32_t r) {
        ground_ += "buiten ";
        bool first = true;
        // Ancestors come first, and " en " stands between entries across both lists. With
        // ancestors of I1, descendants of I2 and one generation the ground reads "buiten de
        // voorouders van I1 en de nakomelingen van I2 (1 generatie)".
        for (const auto& [starts, words] : {std::pair{&facts_.rules.ancestorsOf, "de voorouders van "},
                                            std::pair{&facts_.rules.descendantsOf, "de nakomelingen van "}}) {
            for (const std::string& xref : *starts) {
                ground_ += first ? "" : " en ";
                ground_ += words;
                ground_ += xref;
                first = false;
            }
        }
        if (facts_.rules.generations) {
            ground_ += " (";
            ground_ += Digits(static_cast<std::uint64_t>(*facts_.rules.generations)).View();
            ground_ += *facts_.rules.generations == 1 ? " generatie)" : " generaties)";
        }
        if (const std::optional<RemovalReason> privacy = PrivacyOutsideBranch(facts_.decisions, r)) {
            ground_ += "; ook ";
            ground_ += ReasonWords(*privacy);
        }
    }

    // The first member of the family that went, other than for leaving a branch only, or stays as a
    // placeholder.
    void MemberGone(std::uint32_t family) {
        AnyFamilyLinked(graph_, family, [&](std::uint32_t member, LinkKind) {
            const RecordFate fate = facts_.decisions.fate[member];
            // Members that stay, or that only left the branch, are passed over before anything is
            // appended, so they leave no trace in the ground.
            if (OnlyLeftTheBranch(facts_.decisions, member) ||
                (fate != RecordFate::Removed && fate != RecordFate::Placeholder)) {
                return false;
            }
            ground_ += "lid ";
            AppendXref(member);
            ground_ += ' ';
            // A reason of privacy takes precedence over the stored reason of the member.
            const std::optional<RemovalReason> privacy = PrivacyOutsideBranch(facts_.decisions, member);
            ground_ += ReasonWords(privacy ? *privacy : facts_.decisions.reason[member]);
            return true;
        });
    }

    // A year, and what it is: a birth's, or a date's of the record.
    void AppendYear(std::uint32_t r, int year) {
        // The flag is read from the record the year belongs to, which may be a relative or a
        // family and not the person of the row.
        ground_ += (graph_.records[r].flags & kEarliestIsBirth) ? "geboren " : "datum ";
        ground_ += Digits(static_cast<std::uint64_t>(year)).View();
    }

    // A relative whose year decided, and the year.
    void AppendRelative(std::string_view who, const LifeFinding& finding) {
        ground_ += who;
        ground_ += ' ';
        AppendXref(finding.record);
        ground_ += ' ';
        AppendYear(finding.record, finding.year);
    }

    // Works in two steps. A source other than the record itself names the relative and the year,
    // and that is the whole ground; only for Own does the second switch describe the verdict.
    void GroundOfFinding(const LifeFinding& finding) {
        const std::uint16_t flags = graph_.records[finding.record].flags;
        switch (finding.source) {
            case VerdictSource::Own:
                break;
            case VerdictSource::Parent:
                return AppendRelative("ouder", finding);
            case VerdictSource::Family:
                return AppendRelative("gezin", finding);
            case VerdictSource::OtherPartner:
                return AppendRelative("partner", finding);
            case VerdictSource::Child:
                return AppendRelative("kind", finding);
            case VerdictSource::Grandchild:
                return AppendRelative("kleinkind", finding);
        }
        switch (finding.verdict) {
            case LifeVerdict::DeathRecorded:
                // With several events recorded, burial is named before cremation, and death only
                // when neither flag is set.
                ground_ += (flags & kBurialRecorded)      ? "begrafenis vermeld"
                           : (flags & kCremationRecorded) ? "crematie vermeld"
                                                          : "overlijden vermeld";
                return;
            case LifeVerdict::OldDate:
                return AppendYear(finding.record, finding.year);
            case LifeVerdict::LivingBornDated:
                // When the earliest date is not the birth, both facts are told: "geboortedatum,
                // vroegste datum 1920" against plain "geboren 1920".
                if (!(flags & kEarliestIsBirth)) {
                    ground_ += "geboortedatum, vroegste ";
                }
                return AppendYear(finding.record, finding.year);
            case LifeVerdict::LivingOther:
                ground_ += "vroegste ";
                return AppendYear(finding.record, finding.year);
            case LifeVerdict::LivingUndated:
                ground_ += "geen enkele datum";
                return;
            // These verdicts rest on a relative's year, which the first switch writes; nothing is
            // added here.
            case LifeVerdict::OldParent:
            case LifeVerdict::OldFamily:
                return;
        }
    }

    LineWriter& report_;
    const ReportFacts& facts_;
    const RecordGraph& graph_;
    FamilyYears families_;
    std::vector<std::string_view> kinds_;  // by tag number
    std::vector<std::uint32_t> laterCause_;  // per cross-reference, made when first asked
    std::string row_;
    std::string name_;
    std::string ground_;
    // One buffer for all decoding, so only one decoded text can be in use at a time.
    std::string scratch_;
};

}  // namespace

// Gives a row with the same quoting as the report and without a line end.
std::string CsvRow(std::initializer_list<std::string_view> fields) {
    std::string row;
    AppendRow(row, fields);
    return row;
}

// Compares exactly, so the tag has to be in capitals already. An unknown tag is shown by way of
// ShownText.
std::string_view KindWords(std::string_view upperTag) {
    static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
        {"INDI", "persoon"}, {"FAM", "gezin"},  {"NOTE", "notitie"}, {"SNOTE", "notitie"},
        {"SOUR", "bron"},    {"OBJE", "media"}, {"REPO", "archief"}, {"SUBM", "inzender"},
    };
    for (const auto& [tag, words] : kKinds) {
        if (tag == upperTag) {
            return words;
        }
    }
    return ShownText(upperTag);
}

// Slashes become word breaks and the length is not limited: "Anna /Berg/" gives "Anna Berg".
std::string ShownName(std::string_view text, Charset charset) {
    std::string shown;
    std::string scratch;
    AppendShown(shown, text, TextShown::Name, charset, 0, scratch);
    return shown;
}

// Keeps slashes, brings runs of blanks down to one, and cuts after kMostTitleCharacters
// characters, just as the name column does for records that are neither individual nor family.
std::string ShownTitle(std::string_view text, Charset charset) {
    std::string shown;
    std::string scratch;
    AppendShown(shown, text, TextShown::Title, charset, kMostTitleCharacters, scratch);
    return shown;
}

std::string_view ReasonWords(RemovalReason reason) {
    // The reason's number is the index, so the rows of the table must stand in the order of the
    // enumeration. A leading "met " is dropped, as the words are used here in a column or after
    // other words.
    std::string_view words = kRemovalReasonRows[static_cast<int>(reason)].words;
    if (words.substr(0, 4) == "met ") {
        words.remove_prefix(4);
    }
    return words;
}

void WriteDecisionRows(LineWriter& report, const ReportFacts& facts) {
    // The encoding is set before the header, and the header goes before the rows. The names and
    // titles are brought to UTF-8 for this, whatever the charset of the input.
    report.Begin({TextEncoding::Utf8WithMark, true});
    report.WriteLine(kReportHeader);
    DecisionRows(report, facts).Write();
}

}  // namespace wiedhaak
