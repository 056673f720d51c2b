// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Publication.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// What Wiedhaak Delen is asked to do with a file: the window builds these, the engine is asked by them
// (Publish), and the same choices can be shown as a command for a script (Arguments).
struct ShareChoices {
    enum class Branch { None, Ancestors, Descendants };

    std::string input;
    bool living = true;        // --living, by the default longest life
    LivingForm livingAs = LivingForm::Removed;  // --living-as
    std::optional<int> diedWithin;              // --died-within
    bool wholeTree = true;                      // --whole-tree
    bool privateMarks = true;  // --private
    bool keepLinks = false;    // --keep-links
    bool ownDetails = true;    // --no-contact and --no-paths
    Branch branch = Branch::None;
    std::string branchXref;             // --ancestors or --descendants, when branch is not None
    std::optional<int> generations;     // --generations
    std::vector<std::string> tags;      // --subtree, each
    std::set<std::string> publicXrefs;  // --public, with living

    // Whether the choices take anything out of a file.
    bool RemovesAnything() const;
    // Whether whole records go by them, so that a report of the decisions can be written.
    bool DecidesRecords() const;

    // The choices as the engine takes them.
    PublishChoices Publish() const;

    // The command line's arguments (after the program's name) for a run that writes the output.
    std::vector<std::string> Arguments(const std::string& output) const;
};

// The individuals of a file as the branch's field offers them, "name — @I1@" each, one after the other in one
// text: a large file has hundreds of thousands.
class PeopleList {
public:
    void Add(std::string_view name, std::string_view xref);
    std::size_t Count() const { return starts_.size(); }
    std::string_view At(std::size_t person) const;
    // The first few whose text holds the words (a to z in either case alike), in the file's order.
    std::vector<std::size_t> Matching(std::string_view words, std::size_t most) const;

private:
    std::string texts_;
    std::vector<std::uint32_t> starts_;
};

// What a file holds that the choices are made from: the tags of its lines below level 0, with how many
// lines have each, the program's own and custom ones (starting with _) first, each the most first; and its
// individuals, with their first names as a report shows them.
struct FileOverview {
    struct Tag {
        std::string tag;  // upper-cased
        std::uint64_t lines = 0;
    };
    std::vector<Tag> tags;
    PeopleList people;
    bool gedcom = false;  // the first line is "0 HEAD", as every GEDCOM file's is
};

// Reads the file once for its overview; throws FileError when it cannot be read.
FileOverview ReadOverview(const std::string& path);

// The command as a user would type it, each argument quoted where a shell would need it.
std::string CommandText(const std::vector<std::string>& arguments);

}  // namespace wiedhaak
