// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordReport.h"

#include "LivingRule.h"
#include "TextKey.h"
#include "TextOps.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

namespace wiedhaak {

namespace {

// The bytes that make a field quoted, and those that make it read as a formula where it starts.
constexpr auto kQuoted = [] {
    std::array<bool, 256> bytes{};
    for (const unsigned char c : std::string_view(";\"\r\n")) {
        bytes[c] = true;
    }
    return bytes;
}();
constexpr auto kFormula = [] {
    std::array<bool, 256> bytes{};
    // CR stands in both tables: a field that starts with one is quoted and gets the apostrophe as
    // well.
    for (const unsigned char c : std::string_view("=+-@\t\r")) {
        bytes[c] = true;
    }
    return bytes;
}();

// The apostrophe goes inside the quotes, so that it is part of the field's value: =A;"b" becomes
// "'=A;""b""". An empty field adds nothing.
void AppendField(std::string& row, std::string_view field) {
    const bool formula = !field.empty() && kFormula[static_cast<unsigned char>(field.front())];
    const bool quoted = std::any_of(field.begin(), field.end(),
                                    [](char c) { return kQuoted[static_cast<unsigned char>(c)]; });
    if (quoted) {
        row.push_back('"');
    }
    if (formula) {
        row.push_back('\'');
    }
    if (!quoted) {
        row.append(field);
    } else {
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

// Appends to what the row already holds and ends no line, so that Take can go on after the first
// fields. An empty field still gets its separator.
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
    // The largest 64-bit number, 18446744073709551615, has 20 digits, so to_chars always has room
    // and its end pointer gives the size.
    char digits[24];
    std::size_t size;

    explicit Digits(std::uint64_t n)
        : size(static_cast<std::size_t>(std::to_chars(digits, digits + 24, n).ptr - digits)) {}
    // The view points into this object: a temporary Digits lasts until the end of the full
    // expression, long enough to append it or to write a row.
    std::string_view View() const { return std::string_view(digits, size); }
};

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text in UTF-8: as it stands where it is ASCII, else decoded into scratch.
std::string_view Decoded(std::string_view text, Charset charset, std::string& scratch) {
    // The view is then of the text itself and scratch stays as it was; otherwise the view holds
    // only until scratch changes.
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
    // The text may be appended to something already in out: only what this call adds decides
    // whether a blank comes before a word.
    const std::size_t start = out.size();
    std::size_t characters = 0;
    for (std::size_t at = 0; at < decoded.size();) {
        // Skips whole runs, so leading and trailing separators vanish and those between words
        // become one blank: "Piet  /Jansen/" as a name gives "Piet Jansen".
        while (at < decoded.size() && separates(decoded[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < decoded.size() && !separates(decoded[end])) {
            ++end;
        }
        if (at == end) {
            break;
        }
        std::string_view word = decoded.substr(at, end - at);
        const bool blank = out.size() > start;
        if (most != 0) {
            // The blank before the word counts as a character, and so does each that starts in UTF-8.
            std::size_t counted = characters + (blank ? 1 : 0);
            // Stops before the blank is written where the blank would take the last place: with 59
            // of 60 used, counted is 60 and the text ends without a trailing blank.
            if (counted >= most) {
                break;
            }
            std::size_t fits = 0;
            for (; fits < word.size(); ++fits) {
                // Bytes of the form 10xxxxxx continue a character and are taken without counting,
                // so the cut never falls inside one. With 57 of 60 used and "jansen" to come, the
                // blank makes 58 and "ja" still fits.
                if ((static_cast<unsigned char>(word[fits]) & 0xC0) != 0x80) {
                    if (counted >= most) {
                        break;
                    }
                    ++counted;
                }
            }
            characters = counted;
            // A word that was cut is the last: moving end to the end of the text stops the loop
            // once the part is appended.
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

// A year, and what it is: a birth's, or a date's.
void AppendYear(std::string& out, const Ground& ground) {
    out += ground.birth ? "geboren " : "datum ";
    // The year goes through an unsigned type, so it must not be negative.
    out += Digits(static_cast<std::uint64_t>(ground.year)).View();
}

// Kin and Own have no word here and give an empty text; AppendGroundText words a chain of kin
// through AppendKin instead.
std::string_view RelativeWords(VerdictSource by) {
    switch (by) {
        case VerdictSource::Parent:
            return "ouder";
        case VerdictSource::Family:
            return "gezin";
        case VerdictSource::OtherPartner:
            return "partner";
        case VerdictSource::Child:
            return "kind";
        case VerdictSource::Grandchild:
            return "kleinkind";
        case VerdictSource::Kin:
        case VerdictSource::Own:
            break;
    }
    return "";
}

// What a relative of the whole tree is to the one named before it: a parent of 2 steps is a grandparent.
std::string_view KinWords(const KinNamed& named) {
    static constexpr std::string_view kUp[] = {"ouder", "grootouder", "overgrootouder", "betovergrootouder"};
    static constexpr std::string_view kDown[] = {"kind", "kleinkind", "achterkleinkind"};
    // A step count below 1 is read as 1, so that steps - 1 stays a valid index.
    const auto steps = static_cast<std::size_t>(std::max(named.steps, 1));
    switch (named.kin) {
        case Kin::Parent:
            // Four steps up still have a word of their own, "betovergrootouder"; from five on it
            // is "voorouder".
            return steps <= std::size(kUp) ? kUp[steps - 1] : "voorouder";
        case Kin::Child:
            return steps <= std::size(kDown) ? kDown[steps - 1] : "nakomeling";
        case Kin::Sibling:
            return "broer of zus";
        case Kin::Partner:
            return "partner";
        case Kin::Family:
            return "gezin";
    }
    return "";
}

// "broer of zus @I12@", or "via ouder @I4@, grootouder @I2@ en diens broer of zus @I9@": the first run of
// ancestors or descendants each named from the person, every later relative from the one before it.
void AppendKin(std::string& out, const Ground& ground) {
    if (ground.kin.size() > 1 || ground.kinCut) {
        out += "via ";
    }
    for (std::size_t i = 0; i < ground.kin.size(); ++i) {
        const KinNamed& named = ground.kin[i];
        const bool last = i + 1 == ground.kin.size();
        if (i > 0) {
            out += last ? " en " : ", ";
        }
        // In a cut chain the last relative gets neither its kinship nor "diens", only its
        // cross-reference: "via ouder @I4@ en verder verwant @I9@".
        if (last && ground.kinCut) {
            out += "verder verwant";
        } else {
            if (!named.ofPerson) {
                out += "diens ";
            }
            out += KinWords(named);
        }
        out += ' ';
        out += named.xref;
    }
}

// The branches an individual is not in.
void AppendBranches(std::string& out, const RecordRules& rules) {
    out += "buiten ";
    // Shared by both lists, so that " en " also joins the last ancestor branch to the first
    // descendant branch: "buiten de voorouders van @I1@ en de nakomelingen van @I2@ (3
    // generaties)".
    bool first = true;
    for (const auto& [starts, words] : {std::pair{&rules.ancestorsOf, "de voorouders van "},
                                        std::pair{&rules.descendantsOf, "de nakomelingen van "}}) {
        for (const std::string& xref : *starts) {
            out += first ? "" : " en ";
            out += words;
            out += xref;
            first = false;
        }
    }
    if (rules.generations) {
        out += " (";
        out += Digits(static_cast<std::uint64_t>(*rules.generations)).View();
        out += *rules.generations == 1 ? " generatie)" : " generaties)";
    }
}

// Writes a row per decision and per mention into the report.
class CsvRows final : public DecisionSink {
public:
    CsvRows(LineWriter& report, const RecordRules& rules) : report_(report), rules_(rules) {}

    void Take(const Decision& decision) override {
        ground_.clear();
        AppendGroundText(ground_, decision.ground, rules_);
        // The line's number, the outcome and the reason need no quotes and start with no sign.
        row_.clear();
        AppendRow(row_, {decision.xref, decision.kind, decision.name});
        row_ += ';';
        row_ += Digits(decision.line).View();
        row_ += ';';
        row_ += OutcomeWords(decision.outcome);
        row_ += ';';
        row_ += ReasonText(decision);
        row_ += ';';
        // The ground does need AppendField: that of a record outside the branches can hold "; ook
        // ", whose semicolon would otherwise start an eighth column.
        AppendField(row_, ground_);
        report_.WriteLine(row_);
    }

    void Take(const MentionFound& mention) override {
        names_.clear();
        AppendMentionNames(names_, mention);
        ground_.clear();
        AppendGroundText(ground_, mention);
        // The reason stays empty but keeps its place, so that a mention has the same seven columns
        // as a decision.
        report_.WriteLine(CsvRow({mention.xref, mention.kind, names_, Digits(mention.line).View(),
                                  OutcomeWords(Outcome::Mentioned), "", ground_}));
    }

private:
    LineWriter& report_;
    const RecordRules& rules_;
    std::string row_;
    std::string names_;
    std::string ground_;
};

}  // namespace

std::string CsvRow(std::initializer_list<std::string_view> fields) {
    std::string row;
    AppendRow(row, fields);
    return row;
}

// The comparison is exact, so the tag must already be upper-cased. A tag without a row gives
// nullptr, which callers must check as KindWords does.
const KindWordsRow* KindWordsOf(std::string_view upperTag) {
    for (const KindWordsRow& row : kKindWordsRows) {
        if (row.tag == upperTag) {
            return &row;
        }
    }
    return nullptr;
}

std::string_view KindWords(std::string_view upperTag) {
    const KindWordsRow* row = KindWordsOf(upperTag);
    return row ? row->one : ShownText(upperTag);
}

std::string_view DecodedView(std::string_view text, Charset charset, std::string& scratch) {
    return Decoded(text, charset, scratch);
}

void AppendShownName(std::string& out, std::string_view text, Charset charset, std::string& scratch) {
    AppendShown(out, text, TextShown::Name, charset, 0, scratch);
}

void AppendShownTitle(std::string& out, std::string_view text, Charset charset, std::string& scratch) {
    AppendShown(out, text, TextShown::Title, charset, kMostTitleCharacters, scratch);
}

std::string ShownName(std::string_view text, Charset charset) {
    std::string shown;
    std::string scratch;
    AppendShownName(shown, text, charset, scratch);
    return shown;
}

std::string ShownTitle(std::string_view text, Charset charset) {
    std::string shown;
    std::string scratch;
    AppendShownTitle(shown, text, charset, scratch);
    return shown;
}

// Indexes the table by the enumerator's value, so its rows must stand in the order of
// RemovalReason.
std::string_view ReasonWords(RemovalReason reason) {
    std::string_view words = kRemovalReasonRows[static_cast<int>(reason)].words;
    // Takes off a leading "met " so that the rest can stand on its own in the reason column and
    // after other words in a ground.
    if (words.substr(0, 4) == "met ") {
        words.remove_prefix(4);
    }
    return words;
}

std::string_view ReasonText(const Decision& decision) {
    // "overleden (a)" to "(e)", by the verdict's letter.
    static constexpr std::string_view kDead[] = {"overleden (a)", "overleden (b)", "overleden (c)",
                                                 "overleden (d)", "overleden (e)"};
    // The dead verdicts must come first in LifeVerdict, since a verdict's value is its index here;
    // adding one before LivingBornDated without a text for it stops the build.
    static_assert(std::size(kDead) == static_cast<std::size_t>(LifeVerdict::LivingBornDated));
    switch (decision.outcome) {
        case Outcome::Removed:
        case Outcome::Placeholder:
        case Outcome::AsLiving:
        case Outcome::SurnameOnly:
        case Outcome::NameOnly:
            return ReasonWords(decision.reason);
        case Outcome::LinksOnly:
            return "een lid ging weg";
        case Outcome::Kept:
            // CountsAsLiving is asked first because kDead has no text for a living verdict: the
            // value of LivingBornDated, for one, is already past the table's end.
            return CountsAsLiving(decision.verdict) ? "toegestaan met --public"
                                                    : kDead[static_cast<int>(decision.verdict)];
        case Outcome::Mentioned:
            break;
    }
    return "";
}

// Only appends, so the caller clears out first. Which fields of the ground are read depends on its
// fact, and those must be filled for it: an Undated one needs none, a Relative one needs by,
// ofXref, birth and year.
void AppendGroundText(std::string& out, const Ground& ground, const RecordRules& rules) {
    switch (ground.fact) {
        case GroundFact::None:
            return;
        case GroundFact::NamedByXref:
            out += "met --record ";
            out += ground.ofXref;
            return;
        case GroundFact::NamedByLine:
            out += "een regel gelijk aan een tekst van --record";
            return;
        case GroundFact::MarkedPrivate:
            out += "gemarkeerd met RESN";
            return;
        case GroundFact::OutsideBranch:
            AppendBranches(out, rules);
            if (ground.also) {
                out += "; ook ";
                out += ReasonWords(*ground.also);
            }
            return;
        case GroundFact::Subtree:
            out += "--subtree ";
            out += ground.tag;
            return;
        case GroundFact::FewerThanTwoLinks:
            out += "minder dan twee koppelingen over";
            return;
        case GroundFact::NoLinks:
            out += "geen koppelingen over";
            return;
        case GroundFact::NotPointedTo:
            out += "geen regel die blijft verwijst ernaar";
            return;
        case GroundFact::FirstOfXrefWent:
            out += "eerste record met deze verwijzing (regel ";
            out += Digits(ground.ofLine).View();
            out += ") ging weg";
            return;
        case GroundFact::OtherOfXrefWent:
            // The longer text needs both the other record's line and the reason it went; where
            // either is not known, the short one says no more than that it went.
            if (ground.of == kNoRecord || !ground.also) {
                out += "een ander record met deze verwijzing ging weg";
                return;
            }
            out += "ander record met deze verwijzing (regel ";
            out += Digits(ground.ofLine).View();
            out += ") ";
            out += ReasonWords(*ground.also);
            return;
        case GroundFact::MemberWent:
            out += "lid ";
            out += ground.ofXref;
            out += ' ';
            out += ReasonWords(ground.also.value_or(RemovalReason::Named));
            return;
        case GroundFact::DeathRecorded:
            out += "overlijden vermeld";
            return;
        case GroundFact::BurialRecorded:
            out += "begrafenis vermeld";
            return;
        case GroundFact::CremationRecorded:
            out += "crematie vermeld";
            return;
        case GroundFact::Dated:
            // AppendYear adds "geboren " or "datum " itself, by ground.birth: without it 1890
            // reads "datum 1890", and with it an earliest birth date reads "geboortedatum,
            // vroegste geboren 1890".
            return AppendYear(out, ground);
        case GroundFact::DiedRecently:
            out += "overleden " + std::to_string(ground.year);
            return;
        case GroundFact::BirthDatedEarliest:
            out += "geboortedatum, vroegste ";
            return AppendYear(out, ground);
        case GroundFact::EarliestDated:
            out += "vroegste ";
            return AppendYear(out, ground);
        case GroundFact::Undated:
            out += "geen enkele datum";
            return;
        case GroundFact::Relative:
            out += RelativeWords(ground.by);
            out += ' ';
            out += ground.ofXref;
            out += ' ';
            return AppendYear(out, ground);
        case GroundFact::KinChain:
            // The year follows the whole chain, as in "via ouder @I4@ en diens kind @I9@ geboren
            // 1950".
            AppendKin(out, ground);
            out += ' ';
            return AppendYear(out, ground);
        case GroundFact::NamesGone:
            return;
    }
}

// Comes before any row: Begin sets the encoding with its mark, and the header names the seven
// columns that both kinds of row fill.
void BeginReport(LineWriter& report) {
    report.Begin({TextEncoding::Utf8WithMark, true});
    report.WriteLine(kReportHeader);
}

void WriteDecisionRows(LineWriter& report, const ReportFacts& facts) {
    BeginReport(report);
    CsvRows rows(report, facts.rules);
    HandDecisions(rows, facts);
}

// Writes no header itself, so BeginReport or WriteDecisionRows must have run on the report. The
// sink refers to report and rules, which must outlive it.
std::unique_ptr<DecisionSink> ReportRows(LineWriter& report, const RecordRules& rules) {
    return std::make_unique<CsvRows>(report, rules);
}

}  // namespace wiedhaak
