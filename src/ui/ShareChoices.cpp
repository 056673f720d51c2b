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
#include <map>
#include <stdexcept>

namespace wiedhaak {

// Turns one set of choices into the engine's settings and into the matching command line, and
// reads a file once to list the individuals and tags to choose from. Publish and Arguments test
// the same fields under the same conditions; a change in one needs the same change in the other,
// or the shown command does something else than the window. ReadOverview collects names as raw
// bytes during the census and decodes them afterwards, and PeopleList keeps the result as one text
// with start offsets.
bool ShareChoices::RemovesAnything() const {
    return DecidesRecords() || !tags.empty();
}

// Tags alone give false here, though RemovesAnything gives true for them. Publish and Arguments
// both drop keepLinks when this is false.
bool ShareChoices::DecidesRecords() const {
    return living || privateMarks || ownDetails || branch != Branch::None;
}

PublishChoices ShareChoices::Publish() const {
    PublishChoices choices;
    // Without living, the fields that depend on it go back to neutral values, so a form or a
    // number of years still set in the struct has no effect.
    choices.livingYears = living ? std::optional<int>(kDefaultLongestLife) : std::nullopt;
    choices.privateMarks = privateMarks;
    choices.keepLinks = keepLinks && DecidesRecords();
    choices.livingAs = living ? livingAs : LivingForm::Removed;
    choices.diedWithin = living ? diedWithin : std::nullopt;
    choices.wholeTree = living && wholeTree;
    choices.noContact = ownDetails;
    choices.noPaths = ownDetails;
    if (living) {
        choices.publicXrefs.assign(publicXrefs.begin(), publicXrefs.end());
    }
    // The cross-reference goes into one of the two lists, not both, and generations count only
    // along with a branch.
    if (branch != Branch::None) {
        (branch == Branch::Ancestors ? choices.ancestorsOf : choices.descendantsOf).push_back(branchXref);
        choices.generations = generations;
    }
    choices.subtreeTags = tags;
    return choices;
}

std::vector<std::string> ShareChoices::Arguments(const std::string& output) const {
    std::vector<std::string> arguments;
    if (living) {
        arguments.push_back("--living");
        if (wholeTree) {
            arguments.push_back("--whole-tree");
        }
        if (diedWithin) {
            arguments.push_back("--died-within");
            arguments.push_back(std::to_string(*diedWithin));
        }
        // Removed is the default and is left out. The table of words is indexed by the enum's
        // value, so its rows must keep the enum's order.
        if (livingAs != LivingForm::Removed) {
            arguments.push_back("--living-as");
            arguments.push_back(std::string(kLivingFormRows[static_cast<int>(livingAs)].words));
        }
        for (const std::string& xref : publicXrefs) {
            arguments.push_back("--public");
            arguments.push_back(xref);
        }
    }
    if (privateMarks) {
        arguments.push_back("--private");
    }
    // One choice becomes two options here, just as Publish sets both noContact and noPaths from
    // it.
    if (ownDetails) {
        arguments.push_back("--no-contact");
        arguments.push_back("--no-paths");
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
    // "--" before the files: a file name that starts with a - is a file, never an option.
    arguments.push_back("--");
    arguments.push_back(input);
    arguments.push_back(output);
    return arguments;
}

// The start is noted before the text is added. In UTF-8, "Jan" with "@I1@" takes 3 + 5 + 4 bytes,
// so the next person starts at 12. The offsets have 32 bits, which limits the whole text to 4 GiB.
void PeopleList::Add(std::string_view name, std::string_view xref) {
    starts_.push_back(static_cast<std::uint32_t>(texts_.size()));
    texts_.append(name);
    texts_.append(" \u2014 ");
    texts_.append(xref);
}

// A text ends where the next one starts, and the last at the end of texts_. The person must be
// below Count(), and the view is valid only until the next Add.
std::string_view PeopleList::At(std::size_t person) const {
    const std::size_t end = person + 1 < starts_.size() ? starts_[person + 1] : texts_.size();
    return std::string_view(texts_).substr(starts_[person], end - starts_[person]);
}

std::vector<std::size_t> PeopleList::Matching(std::string_view words, std::size_t most) const {
    const std::string upper = UpperCased(Trimmed(words));
    std::vector<std::size_t> found;
    for (std::size_t p = 0; p < starts_.size() && found.size() < most; ++p) {
        const std::string_view text = At(p);
        // Empty words match each person, because std::search then returns the start of a text that
        // is not empty; the result is the first persons of the file, up to most.
        if (std::search(text.begin(), text.end(), upper.begin(), upper.end(),
                        [](char a, char b) { return UpperCased(a) == b; }) != text.end()) {
            found.push_back(p);
        }
    }
    return found;
}

FileOverview ReadOverview(const std::string& path) {
    LineReader input(OpenInputFile(path));
    FileOverview overview;
    // Each individual's cross-reference, and its first name as the file writes it (decoded once its CHAR
    // line is known), one after the other in one text: a large file has hundreds of thousands.
    std::string raw;
    // Offsets into raw. With "@I1@Jan@I2@Piet" in it, xrefEnds is 4, 11 and nameEnds is 7, 15; a
    // cross-reference starts where the previous name ends.
    std::vector<std::uint32_t> xrefEnds;
    std::vector<std::uint32_t> nameEnds;
    bool named = false;  // the last individual's name was read
    bool inIndividual = false;
    bool first = true;
    const Census census = TakeCensus(input, [&](std::string_view line) {
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        std::string_view xref;
        const std::string_view tag = level ? TagOfLine(line, at, &xref) : std::string_view();
        // Done before the return for lines without a level, so that such a first line uses up the
        // test and leaves gedcom false.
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
                raw.append(xref);
                xrefEnds.push_back(static_cast<std::uint32_t>(raw.size()));
                // The name's end starts out equal to the cross-reference's end, so an individual
                // without a NAME line keeps an empty name and both lists stay equally long.
                nameEnds.push_back(static_cast<std::uint32_t>(raw.size()));
                named = false;
            }
        } else if (*level == 1 && inIndividual && !named && EqualsUpperCased(tag, "NAME") &&
                   at + 1 < line.size()) {
            raw.append(Trimmed(line.substr(at + 1)));
            nameEnds.back() = static_cast<std::uint32_t>(raw.size());
            // A NAME line with nothing but blanks does not count as read, so a later NAME line of
            // the same individual can still give the name.
            named = nameEnds.back() > xrefEnds.back();
            // The offsets have 32 bits: reading stops with an exception once a name brings raw
            // above 4,294,901,759 bytes, before they would wrap.
            if (raw.size() > UINT32_MAX - 65536) {
                throw std::length_error("te veel namen");
            }
        }
    });
    input.Close();
    const Charset charset = CharsetOf(census.encoding, census.declaredCharset);
    const std::string_view all = raw;
    // In the loop's step, start takes this name's end before i moves on; the other way round it
    // would skip an individual.
    for (std::size_t i = 0, start = 0; i < xrefEnds.size(); start = nameEnds[i], ++i) {
        overview.people.Add(ShownName(all.substr(xrefEnds[i], nameEnds[i] - xrefEnds[i]), charset),
                            all.substr(start, xrefEnds[i] - start));
    }
    std::map<std::string, std::uint64_t> tags;
    for (const CensusEntry& entry : census.entries) {
        // Entries of one tag are added up over levels and letter case: 5 lines of NOTE and 3 of
        // note become 8 of NOTE. Leaving out empty tags here also lets the sort below look at the
        // first character.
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
    // The map hands the tags over in alphabetical order and the stable sort keeps that for equal
    // counts: _UID with 2 lines, NOTE with 90 and DATE with 90 become _UID, DATE, NOTE.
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
        // An empty argument counts as not plain, so it shows as "" instead of vanishing from the
        // command.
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
        // A backslash is not in the plain list either, so a Windows path is quoted and its
        // backslashes doubled: C:\boom.ged is shown as "C:\\boom.ged".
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

}  // namespace wiedhaak
