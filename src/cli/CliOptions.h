// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineFilter.h"
#include "RecordRules.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wiedhaak {

// A command line that does not say what to do; the message tells what is wrong, in Dutch.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CliAction { Filter, ListTags, Help, Version, ExportRegistry, ImportRegistry };

struct CliOptions {
    CliAction action = CliAction::Filter;
    FilterMode mode = FilterMode::SingleLine;
    std::vector<std::string> texts;  // the line texts (--line) or the tags (--tree, --subtree)
    std::vector<std::string>
        records;                     // --record: cross-references or line texts of whole records to leave out
    std::optional<int> livingYears;  // --living: the longest life in years
    std::vector<std::string> publicXrefs;  // --public: individuals the living rule keeps, by cross-reference
    bool privateMarks = false;       // --private: the records and structures the file marks private
    bool keepLinks = false;          // --keep-links: individuals and families that go stay as placeholders
    std::optional<LivingForm> livingAs;      // --living-as: what stays of an individual the living rule takes
    std::optional<int> diedWithin;           // --died-within: who died this recently goes as the living do
    bool wholeTree = false;                  // --whole-tree: the living rule asks every dated relative
    std::optional<std::string> livingName;   // --living-name: the text of the name made for it
    bool noContact = false;          // --no-contact: the contact structures of submitters, people, families
    bool noPaths = false;            // --no-paths: the header's FILE out, local paths to the file's name
    bool prunePointers = false;      // --prune-pointers: pointers to removed level-0 records go too
    std::vector<std::string> ancestorsOf;    // --ancestors: individuals whose ancestors make a branch
    std::vector<std::string> descendantsOf;  // --descendants: individuals whose descendants make a branch
    std::optional<int> generations;          // --generations: the most steps of a branch
    std::string input;               // a file name, or "-" for standard input
    std::string output;  // a file name, or "-" for standard output; empty in a dry run without one
    bool quiet = false;
    bool dryRun = false;  // filter without writing, and tell what a run would do
    std::string
        removedFile;  // --removed: where the lines left out go, "-" for standard output; empty: nowhere
    std::string reportFile;    // --report: where the table of decisions goes; empty: nowhere
    std::string registryKey;   // --export-registry: the key to print, empty for the whole store
    std::string registryFile;  // --import-registry: the file to read, or "-" for standard input

    // Whether a branch is asked for (--ancestors, --descendants).
    bool Branches() const { return !ancestorsOf.empty() || !descendantsOf.empty(); }
    // Whether records go by what they are (--record, --living, --private) or by where they stand (a branch).
    bool WholeRecords() const { return !records.empty() || livingYears || privateMarks || Branches(); }
    // Whether a first reading plans the records: for those, for --prune-pointers, --no-contact or --no-paths.
    bool PlansRecords() const { return WholeRecords() || prunePointers || noContact || noPaths; }
};

// The name that stands for a standard stream instead of a file.
inline constexpr const char* kStandardStreamName = "-";

// Reads the arguments after the program name. Throws UsageError when they do not make a whole command.
CliOptions ParseCliArguments(const std::vector<std::string>& arguments);

}  // namespace wiedhaak
