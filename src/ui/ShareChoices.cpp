// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareChoices.h"

#include "Census.h"
#include "CharsetDecoding.h"
#include "FileStream.h"
#include "GedcomLine.h"
#include "LineReader.h"
#include "RecordReport.h"
#include "TextOps.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace wiedhaak {

bool ShareChoices::RemovesAnything() const {
    return DecidesRecords() || !tags.empty();
}

bool ShareChoices::DecidesRecords() const {
    return living || privateMarks || branch != Branch::None;
}

std::vector<std::string> ShareChoices::Arguments(const std::string& output, const std::string& report) const {
    std::vector<std::string> arguments;
    if (output.empty()) {
        arguments.push_back("--dry-run");
    }
    if (living) {
        arguments.push_back("--living");
        for (const std::string& xref : publicXrefs) {
            arguments.push_back("--public");
            arguments.push_back(xref);
        }
    }
    if (privateMarks) {
        arguments.push_back("--private");
    }
    if (branch != Branch::None) {
        arguments.push_back(branch == Branch::Ancestors ? "--ancestors" : "--descendants");
        arguments.push_back(branchXref);
        if (generations) {
            arguments.push_back("--generations");
            arguments.push_back(std::to_string(*generations));
        }
    }
    if (keepLinks && DecidesRecords()) {
        arguments.push_back("--keep-links");
    }
    for (const std::string& tag : tags) {
        arguments.push_back("--subtree");
        arguments.push_back(tag);
    }
    if (!report.empty() && DecidesRecords()) {
        arguments.push_back("--report");
        arguments.push_back(report);
    }
    // "--" before the files: a file name that starts with a - is a file, never an option.
    arguments.push_back("--");
    arguments.push_back(input);
    if (!output.empty()) {
        arguments.push_back(output);
    }
    return arguments;
}

FileOverview ReadOverview(const std::string& path) {
    LineReader input(OpenInputFile(path));
    FileOverview overview;
    std::vector<std::string> names;  // as the file writes them, decoded once its CHAR line is known
    bool inIndividual = false;
    bool first = true;
    const Census census = TakeCensus(input, [&](std::string_view line) {
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        std::string_view xref;
        const std::string_view tag = level ? TagOfLine(line, at, &xref) : std::string_view();
        if (first) {
            first = false;
            overview.gedcom = level == 0u && xref.empty() && EqualsUpperCased(tag, "HEAD");
        }
        if (!level) {
            return;
        }
        if (*level == 0) {
            inIndividual = !xref.empty() && EqualsUpperCased(tag, "INDI");
            if (inIndividual) {
                overview.people.push_back({std::string(xref), {}});
                names.emplace_back();
            }
        } else if (*level == 1 && inIndividual && names.back().empty() && EqualsUpperCased(tag, "NAME") &&
                   at + 1 < line.size()) {
            names.back() = std::string(Trimmed(line.substr(at + 1)));
        }
    });
    input.Close();
    const Charset charset = CharsetOf(census.encoding, census.declaredCharset);
    for (std::size_t i = 0; i < names.size(); ++i) {
        overview.people[i].name = ShownName(names[i], charset);
    }
    std::map<std::string, std::uint64_t> tags;
    for (const CensusEntry& entry : census.entries) {
        if (entry.level != "0" && !entry.tag.empty() && entry.tag[0] != '@') {
            std::string upper;
            for (const char c : entry.tag) {
                upper += UpperCased(c);
            }
            tags[upper] += entry.lines;
        }
    }
    for (const auto& [tag, lines] : tags) {
        overview.tags.push_back({tag, lines});
    }
    std::stable_sort(overview.tags.begin(), overview.tags.end(), [](const auto& a, const auto& b) {
        const bool ownA = a.tag[0] == '_';
        const bool ownB = b.tag[0] == '_';
        return ownA != ownB ? ownA : a.lines > b.lines;
    });
    return overview;
}

std::string CommandText(const std::vector<std::string>& arguments) {
    std::string text = "wiedhaak-cli";
    for (const std::string& argument : arguments) {
        const bool plain = !argument.empty() && argument.find_first_not_of(
                                                    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                    "0123456789@_-./:=,+") == std::string::npos;
        text += ' ';
        if (plain) {
            text += argument;
            continue;
        }
        // Double quotes, which both a Windows command prompt and a POSIX shell read; a double quote,
        // backslash, $ or ` inside is escaped as a POSIX shell wants it.
        text += '"';
        for (const char c : argument) {
            if (c == '"' || c == '\\' || c == '$' || c == '`') {
                text += '\\';
            }
            text += c;
        }
        text += '"';
    }
    return text;
}

namespace {

// Where the unquoted text from at ends: at a ';', or at the record's end (LF, or CR LF).
std::size_t FieldEnd(std::string_view csv, std::size_t at) {
    for (; at < csv.size(); ++at) {
        const char c = csv[at];
        if (c == ';' || c == '\n' || (c == '\r' && at + 1 < csv.size() && csv[at + 1] == '\n')) {
            break;
        }
    }
    return at;
}

// The fields of a report's record from at on, up to its CR LF, into fields (emptied first); at moves past
// it. A field in quotes may hold ';', line ends and doubled quotes. Unquoted stretches are taken whole, not
// letter by letter: a large file's report has millions of fields.
void ReadFields(std::string_view csv, std::size_t& at, std::vector<std::string>& fields) {
    fields.clear();
    while (true) {
        std::string field;
        if (at < csv.size() && csv[at] == '"') {
            ++at;
            while (at < csv.size()) {
                const std::size_t quote = std::min(csv.find('"', at), csv.size());
                field.append(csv.substr(at, quote - at));
                at = quote + 1;
                if (at < csv.size() && csv[at] == '"') {
                    field += '"';
                    ++at;
                } else {
                    break;
                }
            }
            at = std::min(at, csv.size());
        }
        const std::size_t end = FieldEnd(csv, at);
        field.append(csv.substr(at, end - at));
        fields.push_back(std::move(field));
        at = end;
        if (at < csv.size() && csv[at] == ';') {
            ++at;
            continue;
        }
        at = std::min(at + (at < csv.size() && csv[at] == '\r' ? 2 : 1), csv.size());
        return;
    }
}

// A field as written, without the ' that guards one starting with a sign a spreadsheet takes as a formula.
std::string Unguarded(std::string field) {
    if (field.size() > 1 && field[0] == '\'' &&
        (field[1] == '=' || field[1] == '+' || field[1] == '-' || field[1] == '@' || field[1] == '\t' ||
         field[1] == '\r')) {
        field.erase(0, 1);
    }
    return field;
}

}  // namespace

std::vector<ReportRow> ReadReportRows(std::string_view csv) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (csv.substr(0, kMark.size()) == kMark) {
        csv.remove_prefix(kMark.size());
    }
    std::vector<ReportRow> rows;
    // A row a line, or fewer where a quoted field holds a line end.
    rows.reserve(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')));
    std::vector<std::string> fields;
    std::size_t at = 0;
    ReadFields(csv, at, fields);  // the header
    while (at < csv.size()) {
        ReadFields(csv, at, fields);
        fields.resize(7);
        for (std::string& field : fields) {
            field = Unguarded(std::move(field));
        }
        const std::uint64_t number = std::strtoull(fields[3].c_str(), nullptr, 10);
        rows.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2]),
                        std::move(fields[3]), std::move(fields[4]), std::move(fields[5]),
                        std::move(fields[6]), number});
    }
    return rows;
}

}  // namespace wiedhaak
