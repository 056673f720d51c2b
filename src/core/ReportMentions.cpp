// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordReport.h"

#include "TextOps.h"

#include <string>

namespace wiedhaak {

// The report's part on the names of those who went: the names looked for, and a row per kept line that
// names one of them.

namespace {

// A name value ("Piet /Jansen/") with its surname first ("Jansen Piet"); empty where it has no given name
// before a surname between slashes.
std::string SurnameFirst(std::string_view name) {
    const std::size_t open = name.find('/');
    const std::size_t close = open == std::string_view::npos ? open : name.find('/', open + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    const std::string_view given = Trimmed(name.substr(0, open));
    const std::string_view surname = Trimmed(name.substr(open + 1, close - open - 1));
    if (given.empty() || surname.empty()) {
        return {};
    }
    return std::string(surname) + ' ' + std::string(given);
}

}  // namespace

RemovedNames NamesOfRemoved(const ReportFacts& facts) {
    RemovedNames removed;
    const RecordGraph& graph = facts.graph;
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        const RecordFate fate = facts.decisions.fate[r];
        if (!(graph.records[r].flags & kIndividual) ||
            (fate != RecordFate::Removed && fate != RecordFate::Placeholder)) {
            continue;
        }
        const RecordTexts::Entry entry = facts.texts.Of(r);
        const auto owner = static_cast<std::uint32_t>(removed.who.size());
        bool any = false;
        for (const std::string_view name : entry.names) {
            any = removed.names.Add(name, owner) || any;
            // Many programs write a name in a note surname first, after a comma: "Jansen, Piet".
            if (const std::string surnameFirst = SurnameFirst(name); !surnameFirst.empty()) {
                removed.names.Add(surnameFirst, owner);
            }
        }
        if (any) {
            removed.who.push_back(DecodedText(entry.xref, facts.charset) + " (" +
                                  std::string(ReasonWords(facts.decisions.reason[r])) + ")");
        }
    }
    return removed;
}

void WriteMentionRows(LineWriter& report, const std::vector<NameMention>& mentions,
                      const std::vector<MentionRecord>& records, const RemovedNames& names, Charset charset) {
    constexpr std::size_t kOwnersShown = 3;
    std::string shown;
    std::string ground;
    for (const NameMention& mention : mentions) {
        shown.clear();
        ground.clear();
        for (std::size_t n = 0; n < mention.names.size(); ++n) {
            const NameMention::Name& name = mention.names[n];
            const std::string decoded = ShownName(name.name, charset);
            if (n > 0) {
                shown += ", ";
                ground += "; " + decoded + ": ";
            }
            shown += decoded;
            const std::vector<std::uint32_t>& owners = *name.owners;
            ground += "naam van ";
            for (std::size_t i = 0; i < owners.size() && i < kOwnersShown; ++i) {
                ground += (i > 0 ? ", " : "") + names.who[owners[i]];
            }
            if (owners.size() > kOwnersShown) {
                ground += " en nog " + std::to_string(owners.size() - kOwnersShown);
            }
        }
        if (mention.more > 0) {
            ground += "; en nog " + std::to_string(mention.more) + (mention.more == 1 ? " naam" : " namen");
        }
        const MentionRecord& record = records[mention.record];
        report.WriteLine(CsvRow({DecodedText(record.xref, charset),
                                 KindWords(UpperCased(std::string_view(record.tag))), shown,
                                 std::to_string(mention.line), "genoemd in tekst", "", ground}));
    }
}

std::uint64_t LinesWithMentions(const std::vector<NameMention>& mentions) {
    return mentions.size();
}

}  // namespace wiedhaak
