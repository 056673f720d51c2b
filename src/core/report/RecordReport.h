// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CharsetDecoding.h"
#include "ContactsInText.h"
#include "Decision.h"
#include "LineWriter.h"
#include "NamesInText.h"
#include "RecordGraph.h"
#include "RecordRules.h"
#include "RecordTexts.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// The report of a plan's decisions (--report): a table for a spreadsheet, in CSV as Dutch spreadsheets open
// it by a double click: UTF-8 with a byte-order mark, fields separated by ';', lines ended by CR LF.

inline constexpr std::string_view kReportHeader = "verwijzing;soort;naam;regel;uitkomst;reden;grond";

// The fields as one row: a field that holds ';', '"', CR or LF is quoted, its '"' doubled; one that starts
// with =, +, -, @, a tab or a CR gets a ' before it, so that no spreadsheet reads it as a formula.
std::string CsvRow(std::initializer_list<std::string_view> fields);

// The words for the kinds of record, one and many, by their tag (upper-cased), as the report and the
// summaries name them.
struct KindWordsRow {
    std::string_view tag;
    std::string_view one;
    std::string_view many;
};
inline constexpr KindWordsRow kKindWordsRows[] = {
    {"INDI", "persoon", "personen"},   {"FAM", "gezin", "gezinnen"},     {"SOUR", "bron", "bronnen"},
    {"OBJE", "media", "media"},        {"NOTE", "notitie", "notities"},  {"SNOTE", "notitie", "notities"},
    {"REPO", "archief", "archieven"},  {"SUBM", "inzender", "inzenders"},
};
// The row of the tag, if it has one.
const KindWordsRow* KindWordsOf(std::string_view upperTag);
// The kind of a record as the report names it, by its tag (upper-cased): persoon, gezin, notitie, bron,
// media, archief, inzender, or the tag itself.
std::string_view KindWords(std::string_view upperTag);

// A name as the report shows it, in UTF-8: decoded, slashes left out, blanks collapsed.
std::string ShownName(std::string_view text, Charset charset);
// A title (of a record other than an individual or a family) as the report shows it: decoded, blanks
// collapsed, at most kMostTitleCharacters characters.
inline constexpr std::size_t kMostTitleCharacters = 60;
std::string ShownTitle(std::string_view text, Charset charset);

// The words for a reason a record went, as the report and the summary give them.
std::string_view ReasonWords(RemovalReason reason);

// The text in UTF-8: as it stands where it is ASCII, else decoded into scratch.
std::string_view DecodedView(std::string_view text, Charset charset, std::string& scratch);
// Appends the text as ShownName and ShownTitle give it; scratch is the caller's, for decoding.
void AppendShownName(std::string& out, std::string_view text, Charset charset, std::string& scratch);
void AppendShownTitle(std::string& out, std::string_view text, Charset charset, std::string& scratch);

// The names of the individuals that went or stay as placeholders, to look for in the lines that stay, and
// who each owner of a name is, as the report shows them: cross-reference and reason.
struct RemovedNames {
    struct Owner {
        std::string xref;  // UTF-8
        RemovalReason reason;
    };
    NamesInText names;
    std::vector<Owner> who;  // per owner
};

// What the report's rows of the decisions are made of.
struct ReportFacts {
    const RecordGraph& graph;
    const RecordDecisions& decisions;
    const RecordRules& rules;
    const RecordTexts& texts;
    const std::vector<std::string>& tagNames;  // upper-cased, by the records' tag numbers
    Charset charset;
};

// A decision per record a rule removed, kept as a placeholder or shortened to its links, and with the
// living rule per individual kept as dead or as public, in the order of the file.
void HandDecisions(DecisionSink& sink, const ReportFacts& facts);
// The report's rows of decisions and mentions, as a sink; the report's header first (WriteDecisionRows).
std::unique_ptr<DecisionSink> ReportRows(LineWriter& report, const RecordRules& rules);
// The header, and a row per decision as HandDecisions hands them.
void WriteDecisionRows(LineWriter& report, const ReportFacts& facts);
// The byte-order mark and the header of a report.
void BeginReport(LineWriter& report);

// The names of those who went, as RemovedNames keeps them.
RemovedNames NamesOfRemoved(const ReportFacts& facts);

// A record that lines naming someone who went stand in: its cross-reference and tag as the file writes them.
struct MentionRecord {
    std::string xref;
    std::string tag;
};

// A line that stays and names someone who went, as a run finds it: its number, the record it stands in (by
// its number among the MentionRecords), the first few names it holds (each as the line writes it, with the
// owners of that name in RemovedNames, as NamesInText keeps them), and how many more it holds: a line of
// common words can hold thousands, and the report stays a row per line.
struct NameMention {
    static constexpr std::size_t kNamesKept = 3;
    struct Name {
        const std::vector<std::uint32_t>* owners = nullptr;
        std::string name;
    };
    std::uint64_t line = 0;
    std::uint32_t record = 0;
    std::vector<Name> names;
    std::uint64_t more = 0;
};

// The e-mail addresses or the telephone numbers a line that stays holds, as a run finds them: its number, the
// record it stands in (as a NameMention's), the first few as the line writes them, and how many more.
struct ContactMention {
    static constexpr std::size_t kTextsKept = 3;
    std::uint64_t line = 0;
    std::uint32_t record = 0;
    ContactKind kind = ContactKind::Email;
    std::vector<std::string> texts;
    std::uint64_t more = 0;
};

// A mention per line that names someone, with who went of each name, and per line that holds addresses or
// numbers, in the order of their lines (on one line: the names, the addresses, the numbers).
void HandMentions(DecisionSink& sink, const std::vector<NameMention>& mentions,
                  const std::vector<ContactMention>& contacts, const std::vector<MentionRecord>& records,
                  const RemovedNames& names, Charset charset);

// The lines with a mention (a line may name several who went).
std::uint64_t LinesWithMentions(const std::vector<NameMention>& mentions);
// The lines that hold addresses, or numbers.
std::uint64_t LinesWithContacts(const std::vector<ContactMention>& contacts, ContactKind kind);

}  // namespace wiedhaak
