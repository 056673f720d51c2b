// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliOptions.h"

#include "GedcomLine.h"
#include "RecordRules.h"

#include "TextOps.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace wiedhaak {

namespace {

// The value of an option given as "--name=value" or as "--name value"; empty when arg is another option.
std::optional<std::string> OptionValue(std::string_view name, const std::vector<std::string>& arguments,
                                       std::size_t& index) {
    const std::string& arg = arguments[index];
    // In the form with a separate value the next argument is taken whatever it looks like: after
    // --line, the text -q is the value and not the option. This is also how --removed - gets its
    // dash.
    if (arg == name) {
        if (index + 1 >= arguments.size()) {
            throw UsageError(std::string(name) + " verwacht een tekst");
        }
        // Moves the caller's loop index onto the value, so that the loop does not read it again as
        // a file name or an option.
        return arguments[++index];
    }
    // The size test comes first because arg[name.size()] must exist. The = must follow the name
    // directly, so a longer option that begins with the same letters does not match. The value is
    // all that follows the first =, and may be empty: --line= gives an empty text, which is not
    // the same as no result.
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        return arg.substr(name.size() + 1);
    }
    return std::nullopt;
}

// A whole number from 1 to most, written with up to four digits and blanks around them; none for any other
// text.
std::optional<int> WholeNumber(const std::string& given, int most) {
    const std::string_view text = Trimmed(given);
    int number = 0;
    bool valid = !text.empty() && text.size() <= 4;
    // Builds the number digit by digit: 150 goes through 1, 15 and 150. One character that is no
    // digit, a sign or a point included, makes the whole text invalid. Leading zeros count towards
    // the four characters, so 0150 is 150 but 00150 is refused.
    for (char c : text) {
        valid = valid && c >= '0' && c <= '9';
        number = number * 10 + (c - '0');
    }
    // valid is tested first, since number means nothing for a text that failed. Zero is refused by
    // the lower bound, and most itself is still allowed.
    if (!valid || number < 1 || number > most) {
        return std::nullopt;
    }
    return number;
}

// The years of --died-within: a whole number from 1 to 200.
int DiedWithinYears(const std::string& given) {
    if (const std::optional<int> years = WholeNumber(given, 200)) {
        return *years;
    }
    throw UsageError("--died-within verwacht een aantal jaren van 1 tot 200, niet \"" + given + "\"");
}

// The form of --living-as, by its word.
LivingForm LivingFormOf(const std::string& given) {
    // The word must match a row exactly, with its case and without blanks around it.
    for (const LivingFormRow& row : kLivingFormRows) {
        if (given == row.words) {
            return row.value;
        }
    }
    throw UsageError("--living-as verwacht weg, plaatshouder, levend, achternaam of naam, niet \"" + given +
                     "\"");
}

// The text of --living-name: not empty, and no line break, @ or /, which would make another line, a pointer
// or the end of the made name's surname.
std::string LivingNameOf(const std::string& given) {
    // The first search also finds nothing in an empty text, so empty and blank names are refused
    // by the same test. An accepted name is returned as given, with any blanks around it.
    if (given.find_first_not_of(" \t") == std::string::npos ||
        given.find_first_of("\r\n@/") != std::string::npos) {
        throw UsageError("--living-name verwacht een tekst zonder regeleinde, @ of /, niet \"" + given +
                         "\"");
    }
    return given;
}

// The years of --living=YEARS: a whole number from 1 to 1000.
int LivingYears(const std::string& given) {
    if (const std::optional<int> years = WholeNumber(given, 1000)) {
        return *years;
    }
    throw UsageError("--living=JAREN verwacht een aantal jaren van 1 tot 1000, niet \"" + given + "\"");
}

// The steps of --generations: a whole number from 1 to 9999.
int Generations(const std::string& given) {
    if (const std::optional<int> generations = WholeNumber(given, 9999)) {
        return *generations;
    }
    throw UsageError("--generations verwacht een aantal generaties van 1 tot 9999, niet \"" + given + "\"");
}

// The cross-reference of an individual that an option takes, as given but for blanks around it.
std::string IndividualXref(const char* option, const std::string& given) {
    if (!IsOnePointer(given)) {
        throw UsageError(std::string(option) + " verwacht de verwijzing van een persoon (zoals \"@I12@\"), " +
                         "niet \"" + given + "\"");
    }
    return std::string(Trimmed(given));
}

}  // namespace

// Works in two stages. The loop stores what each argument says and refuses values that are wrong
// by themselves; the checks after it judge the combination, when the order of the arguments no
// longer matters. removals gets one mode for each --line, --tree or --subtree, while its text goes
// to options.texts, and the mode of the run is taken from removals at the end. Help, version, the
// registry commands and --list-tags return early, so the checks on a filter run do not touch them.
CliOptions ParseCliArguments(const std::vector<std::string>& arguments) {
    CliOptions options;
    std::vector<std::string> files;
    std::vector<FilterMode> removals;
    bool listTags = false;
    bool help = false;
    bool version = false;
    bool exportRegistry = false;
    bool importRegistry = false;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // A lone dash stands for a standard stream and so counts as a file name, as does an empty
        // argument, which the test must catch before arg[0] is looked at. After -- everything is a
        // file name, even one that begins with a dash.
        if (onlyFiles || arg == kStandardStreamName || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--dry-run") {
            options.dryRun = true;
        } else if (arg == "--list-tags") {
            listTags = true;
        } else if (arg == "--export-registry") {
            exportRegistry = true;
        } else if (arg.rfind("--export-registry=", 0) == 0) {
            exportRegistry = true;
            // The key joins the file names because the form without = leaves it there too: in
            // --export-registry KEY the key is an ordinary argument. Both forms then pass the same
            // count below.
            files.push_back(arg.substr(arg.find('=') + 1));
        } else if (auto file = OptionValue("--import-registry", arguments, i)) {
            importRegistry = true;
            options.registryFile = *file;
        } else if (auto line = OptionValue("--line", arguments, i)) {
            removals.push_back(FilterMode::SingleLine);
            options.texts.push_back(*line);
        } else if (auto tree = OptionValue("--tree", arguments, i)) {
            // An empty tag would remove every line: most likely a script's variable that was never set.
            if (Trimmed(*tree).empty()) {
                throw UsageError(
                    "--tree verwacht een tag (zoals \"1 _UID\"); een lege tag zou alle regels weglaten");
            }
            removals.push_back(FilterMode::Tree);
            options.texts.push_back(*tree);
        } else if (auto subtree = OptionValue("--subtree", arguments, i)) {
            // Parsed here only to refuse a bad tag early; the text is stored as it was given.
            if (!ParseSubtreeTag(*subtree)) {
                throw UsageError(
                    "--subtree verwacht een tag, met of zonder niveau (zoals \"3 _APID\" of "
                    "\"_APID\"), niet \"" +
                    *subtree + "\"");
            }
            removals.push_back(FilterMode::Subtree);
            options.texts.push_back(*subtree);
        } else if (auto record = OptionValue("--record", arguments, i)) {
            if (Trimmed(*record).empty()) {
                throw UsageError(
                    "--record verwacht een verwijzing (zoals \"@I12@\") of een regel (zoals "
                    "\"1 RESN confidential\"), niet een lege tekst");
            }
            options.records.push_back(*record);
        } else if (auto xref = OptionValue("--public", arguments, i)) {
            options.publicXrefs.push_back(IndividualXref("--public", *xref));
        } else if (auto ancestors = OptionValue("--ancestors", arguments, i)) {
            options.ancestorsOf.push_back(IndividualXref("--ancestors", *ancestors));
        } else if (auto descendants = OptionValue("--descendants", arguments, i)) {
            options.descendantsOf.push_back(IndividualXref("--descendants", *descendants));
        } else if (auto generations = OptionValue("--generations", arguments, i)) {
            if (options.generations) {
                throw UsageError("--generations mag maar een keer");
            }
            options.generations = Generations(*generations);
        } else if (arg == "--living" || arg.rfind("--living=", 0) == 0) {
            // The years are optional, so they can only follow an =; in --living 90 the 90 would be
            // read as a file name. The 9 is the length of --living=, which leaves just the number.
            options.livingYears = arg == "--living" ? kDefaultLongestLife : LivingYears(arg.substr(9));
        } else if (arg == "--private") {
            options.privateMarks = true;
        } else if (arg == "--keep-links") {
            options.keepLinks = true;
        } else if (arg == "--whole-tree") {
            options.wholeTree = true;
        } else if (auto years = OptionValue("--died-within", arguments, i)) {
            options.diedWithin = DiedWithinYears(*years);
        } else if (auto form = OptionValue("--living-as", arguments, i)) {
            options.livingAs = LivingFormOf(*form);
        } else if (auto name = OptionValue("--living-name", arguments, i)) {
            options.livingName = LivingNameOf(*name);
        } else if (arg == "--no-contact") {
            options.noContact = true;
        } else if (arg == "--no-paths") {
            options.noPaths = true;
        } else if (arg == "--prune-pointers") {
            options.prunePointers = true;
        } else if (auto removed = OptionValue("--removed", arguments, i)) {
            // An empty name has to be refused, because an empty removedFile means that the option
            // was not given. The test for a second --removed relies on that as well.
            if (removed->empty()) {
                throw UsageError("--removed verwacht een bestandsnaam, of - voor de standaarduitvoer");
            }
            if (!options.removedFile.empty()) {
                throw UsageError("--removed mag maar een keer");
            }
            options.removedFile = *removed;
        } else if (auto report = OptionValue("--report", arguments, i)) {
            // The report always goes to a named file, so the dash that --removed accepts is
            // refused here.
            if (report->empty() || *report == kStandardStreamName) {
                throw UsageError("--report verwacht een bestandsnaam");
            }
            if (!options.reportFile.empty()) {
                throw UsageError("--report mag maar een keer");
            }
            options.reportFile = *report;
        } else {
            throw UsageError("onbekende optie: " + arg);
        }
    }
    // Help goes before version, and both go before the checks on combinations. An unknown option
    // or a bad value still wins over them, since the loop has thrown by then.
    if (help) {
        options.action = CliAction::Help;
        return options;
    }
    if (version) {
        options.action = CliAction::Version;
        return options;
    }
    if (exportRegistry || importRegistry) {
        if (exportRegistry && importRegistry) {
            throw UsageError("--export-registry en --import-registry gaan niet samen");
        }
        // An export may have one plain argument, its key; an import may have none, because its
        // file came in as the option's own value. So --export-registry=A B counts two and is
        // refused.
        if (!removals.empty() || !options.removedFile.empty() || !options.reportFile.empty() ||
            files.size() > (exportRegistry ? 1u : 0u)) {
            throw UsageError(exportRegistry ? "--export-registry neemt hoogstens een sleutel"
                                            : "--import-registry neemt alleen een bestand");
        }
        options.action = exportRegistry ? CliAction::ExportRegistry : CliAction::ImportRegistry;
        options.registryKey = files.empty() ? std::string() : files[0];
        return options;
    }
    if (listTags) {
        if (!removals.empty() || options.dryRun || !options.removedFile.empty() ||
            !options.reportFile.empty() || files.size() != 1) {
            throw UsageError("--list-tags neemt alleen een invoerbestand");
        }
        options.action = CliAction::ListTags;
        options.input = files[0];
        return options;
    }
    // From here on only filter runs remain. Options that refine another one are refused without
    // it, so that a forgotten --living is reported instead of the refinement doing nothing.
    if (!options.publicXrefs.empty() && !options.livingYears) {
        throw UsageError("--public hoort bij --living");
    }
    if (options.livingAs && !options.livingYears) {
        throw UsageError("--living-as hoort bij --living");
    }
    if (options.diedWithin && !options.livingYears) {
        throw UsageError("--died-within hoort bij --living");
    }
    if (options.wholeTree && !options.livingYears) {
        throw UsageError("--whole-tree hoort bij --living");
    }
    // An absent --living-as differs from both forms, so --living-name alone is refused too. The
    // check above already tied --living-as to --living, so a name that passes here has both.
    if (options.livingName && options.livingAs != LivingForm::Living &&
        options.livingAs != LivingForm::Surname) {
        throw UsageError("--living-name hoort bij --living-as levend of --living-as achternaam");
    }
    if (options.generations && !options.Branches()) {
        throw UsageError("--generations hoort bij --ancestors of --descendants");
    }
    if (!options.reportFile.empty() && !options.WholeRecords()) {
        throw UsageError("--report hoort bij --record, --living, --private, --ancestors of --descendants");
    }
    if (options.keepLinks && !options.WholeRecords()) {
        throw UsageError(
            "--keep-links hoort bij --record, --living, --private, --ancestors of --descendants");
    }
    const bool ownData = options.noContact || options.noPaths;
    // The count equals the size when every mode is Subtree, and also when there are none, so
    // --no-contact may stand alone. PlansRecords() is true for these two options as well; testing
    // them first gives them a message of their own.
    if (ownData && std::count(removals.begin(), removals.end(), FilterMode::Subtree) !=
                       static_cast<long>(removals.size())) {
        throw UsageError("--no-contact en --no-paths gaan alleen samen met de opties voor records en "
                         "--subtree, niet met --line of --tree");
    }
    if (options.PlansRecords()) {
        if (std::count(removals.begin(), removals.end(), FilterMode::Subtree) !=
            static_cast<long>(removals.size())) {
            throw UsageError(
                "--record, --living, --private, --ancestors, --descendants, --keep-links en --prune-pointers "
                "gaan alleen samen met --subtree, niet met --line of --tree");
        }
        // Pointers can only be pruned when something removes records. This must come before the
        // push below, after which removals is never empty.
        if (options.prunePointers && removals.empty() && !options.WholeRecords()) {
            throw UsageError("--prune-pointers hoort bij --subtree");
        }
        // A run that plans records filters in Subtree mode even when no --subtree was given, in
        // which case options.texts stays empty. The added mode also lets such a run pass the empty
        // test that follows.
        removals.push_back(FilterMode::Subtree);
    }
    if (removals.empty()) {
        throw UsageError(
            "geef --line, --tree, --subtree, --record, --living, --private, --ancestors of --descendants op");
    }
    // Comparing all modes with the first is enough to find a mixture: two --line options pass,
    // --line with --tree does not.
    if (std::count(removals.begin(), removals.end(), removals.front()) !=
        static_cast<long>(removals.size())) {
        throw UsageError("--line, --tree en --subtree gaan niet samen in een run");
    }
    options.mode = removals.front();
    // A dry run needs only the input, but a second name is accepted, so that --dry-run can be
    // added to a full command without other changes.
    const std::size_t least = options.dryRun ? 1 : 2;
    if (files.size() < least || files.size() > 2) {
        throw UsageError(options.dryRun
                             ? "geef een invoerbestand op (een uitvoerbestand wordt niet geschreven)"
                             : "geef een invoerbestand en een uitvoerbestand op");
    }
    options.input = files[0];
    options.output = files.size() > 1 ? files[1] : std::string();
    // Planning reads the input once before the filtering reads it again, which a stream cannot
    // give. This test covers runs that plan only for --no-contact or --no-paths; the next one
    // catches the rest with its own list of options.
    if (ownData && !options.WholeRecords() && !options.prunePointers && options.input == kStandardStreamName) {
        throw UsageError(
            "--no-contact en --no-paths lezen de invoer twee keer, en de standaardinvoer kan maar een keer "
            "gelezen worden: geef een invoerbestand op");
    }
    if (options.PlansRecords() && options.input == kStandardStreamName) {
        throw UsageError(
            "--record, --living, --private, --ancestors, --descendants en --prune-pointers lezen de invoer "
            "twee keer, en de standaardinvoer kan maar een keer gelezen worden: geef een invoerbestand op");
    }
    // Both texts would end up mixed in one stream. In a dry run without an output name the output
    // is empty, so --removed - is then allowed.
    if (options.removedFile == kStandardStreamName && options.output == kStandardStreamName) {
        throw UsageError("--removed - en de uitvoer - kunnen niet allebei naar de standaarduitvoer");
    }
    return options;
}

}  // namespace wiedhaak
