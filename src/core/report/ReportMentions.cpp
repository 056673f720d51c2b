// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordReport.h"
#include "TextOps.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace wiedhaak {

// The report's part on the names of those who went: the names looked for, and a row per kept line that
// names one of them.

namespace {

// A name value ("Piet /Jansen/") with its surname first ("Jansen Piet"); empty where it has no given name
// before a surname between slashes.
std::string SurnameFirst(std::string_view name) {
    const std::size_t open = name.find('/');
    // With no first slash, close is npos too, so the single test below covers both cases;
    // searching from npos + 1 would wrap round to the start.
    const std::size_t close = open == std::string_view::npos ? open : name.find('/', open + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    const std::string_view given = Trimmed(name.substr(0, open));
    // For "Piet /Jansen/" open is 5 and close is 12, so this takes six characters from position 6.
    // Whatever follows the second slash is left out.
    const std::string_view surname = Trimmed(name.substr(open + 1, close - open - 1));
    if (given.empty() || surname.empty()) {
        return {};
    }
    return std::string(surname) + ' ' + std::string(given);
}

}  // namespace

// Goes over the individuals that were removed or left as a placeholder, and files each of their
// names under an owner number. That number is the record's position in who, which HandMentions
// later uses to look up the cross-reference and the reason.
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
        // The position the push_back below will give this record. It has to be taken before the
        // names are added, because they are stored with it.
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
            removed.who.push_back({DecodedText(entry.xref, facts.charset), facts.decisions.reason[r]});
        }
    }
    return removed;
}

// Merges the two lists into one run of rows in line order, which needs each list to be in line
// order already. A single MentionFound and its strings are filled again for each row, so every
// field a row depends on must be set anew.
void HandMentions(DecisionSink& sink, const std::vector<NameMention>& mentions,
                  const std::vector<ContactMention>& contacts, const std::vector<MentionRecord>& records,
                  const RemovedNames& names, Charset charset) {
    constexpr std::size_t kOwnersShown = 3;
    MentionFound found;
    std::vector<std::string> shown;
    std::string xref;
    std::string kind;
    const auto hand = [&](std::uint32_t record, std::uint64_t line) {
        xref = DecodedText(records[record].xref, charset);
        kind = KindWords(UpperCased(std::string_view(records[record].tag)));
        found.xref = xref;
        found.kind = kind;
        found.line = line;
        sink.Take(found);
    };
    // The addresses and numbers of the lines up to this one.
    std::size_t contact = 0;
    // The position in contacts carries over from call to call, so each contact is handed on once
    // and the whole list is walked a single time.
    const auto handContacts = [&](std::uint64_t upTo) {
        for (; contact < contacts.size() && contacts[contact].line <= upTo; ++contact) {
            const ContactMention& mention = contacts[contact];
            found.what = mention.kind == ContactKind::Email ? MentionFound::What::Emails
                                                            : MentionFound::What::Phones;
            shown.resize(mention.texts.size());
            found.names.resize(mention.texts.size());
            for (std::size_t n = 0; n < mention.texts.size(); ++n) {
                shown[n] = DecodedText(ShownContact(mention.texts[n]), charset);
                // Also wipes the owners and the count that a row of names may have left in this
                // element.
                found.names[n] = {shown[n], {}, 0};
            }
            found.moreNames = mention.more;
            hand(mention.record, mention.line);
        }
    };
    for (const NameMention& mention : mentions) {
        handContacts(mention.line - 1);
        // Set after handContacts, which may have changed it to e-mails or phones.
        found.what = MentionFound::What::Names;
        shown.resize(mention.names.size());
        found.names.resize(mention.names.size());
        for (std::size_t n = 0; n < mention.names.size(); ++n) {
            shown[n] = ShownName(mention.names[n].name, charset);
            MentionFound::Name& name = found.names[n];
            name.shown = shown[n];
            // resize keeps the elements of the previous row, owners included.
            name.owners.clear();
            const std::vector<std::uint32_t>& owners = *mention.names[n].owners;
            for (std::size_t i = 0; i < owners.size() && i < kOwnersShown; ++i) {
                // The owner numbers only mean something in the RemovedNames they were made with.
                name.owners.push_back({names.who[owners[i]].xref, names.who[owners[i]].reason});
            }
            // Five owners give three shown and 2 more; the test keeps the unsigned subtraction
            // from wrapping when there are fewer than three.
            name.moreOwners = owners.size() > kOwnersShown ? owners.size() - kOwnersShown : 0;
        }
        found.moreNames = mention.more;
        hand(mention.record, mention.line);
    }
    // Hands on the contacts at or after the last line with names, or all of them when no line has
    // names.
    handContacts(UINT64_MAX);
}

void AppendMentionNames(std::string& out, const MentionFound& mention) {
    for (std::size_t n = 0; n < mention.names.size(); ++n) {
        out += n > 0 ? ", " : "";
        out += mention.names[n].shown;
    }
}

// For names, the text starts with the owners of the first name without repeating that name; each
// later name is put before its own owners. A name with five owners ends in " en nog 2" after the
// three listed.
void AppendGroundText(std::string& out, const MentionFound& mention) {
    if (mention.what != MentionFound::What::Names) {
        const bool emails = mention.what == MentionFound::What::Emails;
        out += emails ? "e-mailadres" : "telefoonnummer";
        if (mention.moreNames > 0) {
            out += "; en nog " + std::to_string(mention.moreNames) +
                   (emails ? " e-mailadres" : " telefoonnummer") + (mention.moreNames == 1 ? "" : "s");
        }
        return;
    }
    for (std::size_t n = 0; n < mention.names.size(); ++n) {
        const MentionFound::Name& name = mention.names[n];
        if (n > 0) {
            out += "; ";
            out += name.shown;
            out += ": ";
        }
        out += "naam van ";
        for (std::size_t i = 0; i < name.owners.size(); ++i) {
            out += i > 0 ? ", " : "";
            out += name.owners[i].xref;
            out += " (";
            out += ReasonWords(name.owners[i].reason);
            out += ')';
        }
        if (name.moreOwners > 0) {
            out += " en nog " + std::to_string(name.moreOwners);
        }
    }
    if (mention.moreNames > 0) {
        out +=
            "; en nog " + std::to_string(mention.moreNames) + (mention.moreNames == 1 ? " naam" : " namen");
    }
}

// Counts entries, so it holds as long as a line has one entry with all its names in it.
std::uint64_t LinesWithMentions(const std::vector<NameMention>& mentions) {
    return mentions.size();
}

// An entry has one kind, so a line with both an e-mail address and a phone number counts once
// under each.
std::uint64_t LinesWithContacts(const std::vector<ContactMention>& contacts, ContactKind kind) {
    return static_cast<std::uint64_t>(std::count_if(contacts.begin(), contacts.end(),
                                                    [&](const ContactMention& c) { return c.kind == kind; }));
}

}  // namespace wiedhaak
