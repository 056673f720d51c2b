// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordReport.h"

#include "TextKey.h"
#include "TextOps.h"
#include "rules/LivingRule.h"

#include <algorithm>
#include <charconv>

namespace wiedhaak {

namespace {

void AppendField(std::string& row, std::string_view field) {
    const bool formula = !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
    const bool quoted = field.find_first_of(";\"\r\n") != std::string_view::npos;
    if (quoted) {
        row.push_back('"');
    }
    if (formula) {
        row.push_back('\'');
    }
    for (const char c : field) {
        if (c == '"') {
            row.push_back('"');
        }
        row.push_back(c);
    }
    if (quoted) {
        row.push_back('"');
    }
}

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

std::string Number(std::uint64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return std::string(digits, end);
}

// Writes the rows of the decisions, reckoning the grounds of the living rule again where they are asked.
class DecisionRows {
public:
    DecisionRows(LineWriter& report, const ReportFacts& facts)
        : report_(report), facts_(facts), graph_(facts.graph), families_(facts.graph) {}

    void Write() {
        const RecordDecisions& decisions = facts_.decisions;
        for (std::uint32_t r = 0; r < graph_.Records(); ++r) {
            switch (decisions.fate[r]) {
                case RecordFate::Removed:
                    Row(r, "weg", ReasonWords(decisions.reason[r]), GroundOfReason(r));
                    break;
                case RecordFate::Placeholder:
                    Row(r, "plaatshouder", ReasonWords(decisions.reason[r]), GroundOfReason(r));
                    break;
                case RecordFate::LinksOnly:
                    Row(r, "alleen koppelingen", "een lid ging weg", MemberGone(r));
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
    void KeptIndividual(std::uint32_t r) {
        const LifeFinding finding = Find(r);
        if (CountsAsLiving(finding.verdict)) {
            Row(r, "blijft", "toegestaan met --public", GroundOfFinding(finding));
            return;
        }
        const char verdict[] = {'o', 'v', 'e', 'r', 'l', 'e', 'd', 'e', 'n', ' ', '(',
                                static_cast<char>('a' + static_cast<int>(finding.verdict)), ')'};
        Row(r, "blijft", std::string_view(verdict, sizeof verdict), GroundOfFinding(finding));
    }

    LifeFinding Find(std::uint32_t person) {
        return Judge(graph_, families_, person, facts_.rules.currentYear, *facts_.rules.livingYears);
    }

    void Row(std::uint32_t r, std::string_view outcome, std::string_view reason, const std::string& ground) {
        const RecordTexts::Entry entry = facts_.texts.Of(r);
        const std::string xref = DecodedText(entry.xref, facts_.charset);
        const std::uint32_t tag = graph_.records[r].tag;
        const std::string_view kind =
            tag < facts_.tagNames.size() ? KindWords(facts_.tagNames[tag]) : std::string_view("overig");
        row_.clear();
        AppendRow(row_, {xref, kind, NameOf(r, entry), Number(entry.line), outcome, reason, ground});
        report_.WriteLine(row_);
    }

    // An individual's first name; a family's partners' names; another record's title.
    std::string NameOf(std::uint32_t r, const RecordTexts::Entry& entry) const {
        const std::uint16_t flags = graph_.records[r].flags;
        if (flags & kIndividual) {
            return entry.names.empty() ? std::string() : ShownName(entry.names.front(), facts_.charset);
        }
        if (flags & kFamily) {
            std::string partners;
            for (std::uint32_t i = graph_.linkStart[r]; i < graph_.linkStart[r + 1]; ++i) {
                const Link link = graph_.links[i];
                if ((link.Kind() == LinkKind::Husb || link.Kind() == LinkKind::Wife) &&
                    link.Target() != Link::kNoTarget) {
                    const std::string name = ShownName(facts_.texts.FirstName(link.Target()), facts_.charset);
                    if (!name.empty()) {
                        partners += partners.empty() ? name : " & " + name;
                    }
                }
            }
            return partners;
        }
        return ShownName(entry.title, facts_.charset, 60);
    }

    std::string XrefOf(std::uint32_t r) const {
        return DecodedText(facts_.texts.Of(r).xref, facts_.charset);
    }

    std::string GroundOfReason(std::uint32_t r) {
        const Record& record = graph_.records[r];
        switch (facts_.decisions.reason[r]) {
            case RemovalReason::Named:
                return (record.flags & kNamedByXref) ? "--record " + XrefOf(r)
                                                     : "een regel gelijk aan een tekst van --record";
            case RemovalReason::Private:
                return "gemarkeerd met RESN";
            case RemovalReason::Living:
                return GroundOfFinding(Find(r));
            case RemovalReason::Subtree:
                return "--subtree " + std::string(ShownText(facts_.tagNames[record.tag]));
            case RemovalReason::Unlinked:
                return (record.flags & kFamily) ? "minder dan twee koppelingen over" : "geen koppelingen over";
            case RemovalReason::OnlyUsedByRemoved:
                return "geen regel die blijft verwijst ernaar";
            case RemovalReason::SameXref: {
                const std::uint32_t first = graph_.FirstOf(r);
                return "eerste record met deze verwijzing (regel " + Number(facts_.texts.Of(first).line) +
                       ") ging weg";
            }
        }
        return std::string();
    }

    // The first member of the family that went or stays as a placeholder.
    std::string MemberGone(std::uint32_t family) const {
        for (std::uint32_t i = graph_.linkStart[family]; i < graph_.linkStart[family + 1]; ++i) {
            const Link link = graph_.links[i];
            if (!IsFamilyLink(link.Kind()) || link.Target() == Link::kNoTarget) {
                continue;
            }
            const RecordFate fate = facts_.decisions.fate[link.Target()];
            if (fate == RecordFate::Removed || fate == RecordFate::Placeholder) {
                return "lid " + XrefOf(link.Target()) + " " + std::string(ReasonWords(facts_.decisions.reason[link.Target()]));
            }
        }
        return std::string();
    }

    // A year, and what it is: a birth's, or a date's of the record.
    std::string YearOf(std::uint32_t r, int year) const {
        return ((graph_.records[r].flags & kEarliestIsBirth) ? "geboren " : "datum ") + Number(static_cast<std::uint64_t>(year));
    }

    std::string GroundOfFinding(const LifeFinding& finding) const {
        const std::uint16_t flags = graph_.records[finding.record].flags;
        switch (finding.source) {
            case VerdictSource::Own:
                break;
            case VerdictSource::Parent:
                return "ouder " + XrefOf(finding.record) + " " + YearOf(finding.record, finding.year);
            case VerdictSource::Family:
                return "gezin " + XrefOf(finding.record) + " datum " + Number(static_cast<std::uint64_t>(finding.year));
            case VerdictSource::OtherPartner:
                return "partner " + XrefOf(finding.record) + " " + YearOf(finding.record, finding.year);
            case VerdictSource::Child:
                return "kind " + XrefOf(finding.record) + " " + YearOf(finding.record, finding.year);
            case VerdictSource::Grandchild:
                return "kleinkind " + XrefOf(finding.record) + " " + YearOf(finding.record, finding.year);
        }
        switch (finding.verdict) {
            case LifeVerdict::DeathRecorded:
                return (flags & kBurialRecorded)      ? "begrafenis vermeld"
                       : (flags & kCremationRecorded) ? "crematie vermeld"
                                                      : "overlijden vermeld";
            case LifeVerdict::OldDate:
                return YearOf(finding.record, finding.year);
            case LifeVerdict::LivingBornDated:
                return (flags & kEarliestIsBirth) ? YearOf(finding.record, finding.year)
                                                  : "geboortedatum, vroegste datum " + Number(static_cast<std::uint64_t>(finding.year));
            case LifeVerdict::LivingOther:
                return "vroegste datum " + Number(static_cast<std::uint64_t>(finding.year));
            case LifeVerdict::LivingUndated:
                return "geen enkele datum";
            case LifeVerdict::OldParent:
            case LifeVerdict::OldFamily:
                break;
        }
        return std::string();
    }

    LineWriter& report_;
    const ReportFacts& facts_;
    const RecordGraph& graph_;
    FamilyYears families_;
    std::string row_;
};

}  // namespace

std::string CsvRow(std::initializer_list<std::string_view> fields) {
    std::string row;
    AppendRow(row, fields);
    return row;
}

std::string_view KindWords(std::string_view upperTag) {
    static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
        {"INDI", "persoon"}, {"FAM", "gezin"},     {"NOTE", "notitie"}, {"SNOTE", "notitie"}, {"SOUR", "bron"},
        {"OBJE", "media"},   {"REPO", "archief"}, {"SUBM", "inzender"},
    };
    for (const auto& [tag, words] : kKinds) {
        if (tag == upperTag) {
            return words;
        }
    }
    return ShownText(upperTag);
}

std::string ShownName(std::string_view text, Charset charset, std::size_t most) {
    const std::string decoded = DecodedText(text, charset);
    std::string shown;
    std::size_t characters = 0;
    bool blank = false;
    for (const char c : decoded) {
        if (c == '/' || IsBlank(c)) {
            blank = !shown.empty();
            continue;
        }
        const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts && most != 0 && characters + (blank ? 1 : 0) >= most) {
            break;
        }
        if (blank) {
            shown.push_back(' ');
            ++characters;
            blank = false;
        }
        characters += starts ? 1 : 0;
        shown.push_back(c);
    }
    return shown;
}

std::string_view ReasonWords(RemovalReason reason) {
    std::string_view words = kRemovalReasonRows[static_cast<int>(reason)].words;
    if (words.substr(0, 4) == "met ") {
        words.remove_prefix(4);
    }
    return words;
}

void WriteDecisionRows(LineWriter& report, const ReportFacts& facts) {
    report.Begin({TextEncoding::Utf8WithMark, true});
    report.WriteLine(kReportHeader);
    DecisionRows(report, facts).Write();
}

RemovedNames NamesOfRemoved(const ReportFacts& facts) {
    RemovedNames removed;
    const RecordGraph& graph = facts.graph;
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        const RecordFate fate = facts.decisions.fate[r];
        if (!(graph.records[r].flags & kIndividual) || (fate != RecordFate::Removed && fate != RecordFate::Placeholder)) {
            continue;
        }
        const RecordTexts::Entry entry = facts.texts.Of(r);
        const auto owner = static_cast<std::uint32_t>(removed.who.size());
        bool any = false;
        for (const std::string_view name : entry.names) {
            any = removed.names.Add(name, owner) || any;
        }
        if (any) {
            removed.who.push_back(DecodedText(entry.xref, facts.charset) + " (" +
                                  std::string(ReasonWords(facts.decisions.reason[r])) + ")");
        }
    }
    return removed;
}

void WriteMentionRows(LineWriter& report, const std::vector<NameMention>& mentions, const RemovedNames& names,
                      Charset charset) {
    constexpr std::size_t kOwnersShown = 3;
    std::string row;
    for (const NameMention& mention : mentions) {
        std::string ground = "naam van ";
        for (std::size_t i = 0; i < mention.owners.size() && i < kOwnersShown; ++i) {
            ground += (i > 0 ? ", " : "") + names.who[mention.owners[i]];
        }
        if (mention.owners.size() > kOwnersShown) {
            ground += " en nog " + Number(mention.owners.size() - kOwnersShown);
        }
        row.clear();
        AppendRow(row, {DecodedText(mention.xref, charset), KindWords(UpperCased(std::string_view(mention.tag))),
                        ShownName(mention.name, charset), Number(mention.line), "genoemd in tekst", "", ground});
        report.WriteLine(row);
    }
}

std::uint64_t LinesWithMentions(const std::vector<NameMention>& mentions) {
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < mentions.size(); ++i) {
        lines += i == 0 || mentions[i].line != mentions[i - 1].line;
    }
    return lines;
}

}  // namespace wiedhaak
