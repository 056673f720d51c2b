// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// What Wiedhaak Delen is asked to do with a file, as the command line's options say it: the window builds
// these, and the command line runs them, so that the window writes what the command would.
struct ShareChoices {
    enum class Branch { None, Ancestors, Descendants };

    std::string input;
    bool living = true;        // --living (120 years)
    bool privateMarks = true;  // --private
    bool keepLinks = false;    // --keep-links
    Branch branch = Branch::None;
    std::string branchXref;             // --ancestors or --descendants, when branch is not None
    std::optional<int> generations;     // --generations
    std::vector<std::string> tags;      // --subtree, each
    std::set<std::string> publicXrefs;  // --public, with living

    // Whether the choices take anything out of a file.
    bool RemovesAnything() const;
    // Whether whole records go by them, so that a report of the decisions can be written.
    bool DecidesRecords() const;

    // The command line's arguments (after the program's name) for a run that writes the output, and the
    // report when one is named and the choices decide records; for a dry run (no output) with an empty
    // output.
    std::vector<std::string> Arguments(const std::string& output, const std::string& report = {}) const;
};

// What a file holds that the choices are made from: the tags of its lines below level 0, with how many
// lines have each, the program's own and custom ones (starting with _) first, each the most first; and its
// individuals, with their first names as a report shows them.
struct FileOverview {
    struct Tag {
        std::string tag;  // upper-cased
        std::uint64_t lines = 0;
    };
    struct Person {
        std::string xref;
        std::string name;
    };
    std::vector<Tag> tags;
    std::vector<Person> people;
    bool gedcom = false;  // the first line is "0 HEAD", as every GEDCOM file's is
};

// Reads the file once for its overview; throws FileError when it cannot be read.
FileOverview ReadOverview(const std::string& path);

// The command as a user would type it, each argument quoted where a shell would need it.
std::string CommandText(const std::vector<std::string>& arguments);

// A row of a report (--report), its fields as a spreadsheet shows them (without the guard a field that
// could be taken as a formula has before it).
struct ReportRow {
    std::string xref;
    std::string kind;
    std::string name;
    std::string line;
    std::string outcome;
    std::string reason;
    std::string ground;
    std::uint64_t lineNumber = 0;  // the line, as a number
};

// The rows of a report as the command line writes it (UTF-8 with its mark, ';' between the fields, quoted
// fields, CR LF), without its header.
std::vector<ReportRow> ReadReportRows(std::string_view csv);

}  // namespace wiedhaak
