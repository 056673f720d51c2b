// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace wiedhaak {
namespace {

using test::CliRun;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

// Runs wiedhaak-cli as a separate process on small GEDCOM files and checks what its user can
// observe: the exit code, both output streams and the files left behind. A test typically makes a
// TempDir, writes an input into it, passes the arguments to RunCli, and compares the returned
// CliRun and the files it reads back. Exit code 0 means done, 1 a failed write and 2 a refused
// command or input. The shared inputs kFamily and kSourced are tied to line counts and line
// numbers in the expectations, so adding a line to either changes those too.
const std::string kFamily =
    "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 _UID 12AB\n2 _X y\n  1 sex m \n"
    "1 NOTE lang\n2 CONT verhaal\n0 TRLR";

// One filter run over kFamily, with the whole output file and the closing status line it must
// give.
struct ModeCase {
    const char* name;
    // Options only; the test adds the input and output names after them.
    std::vector<std::string> options;
    // Uses CR LF after the last line too, although kFamily has bare LF and no line end after its
    // TRLR: the program writes its own line ends.
    std::string expected;
    // The last line of standard error, tabs included. The first number is the lines read and the
    // last the lines written, so 11 and 9 mean that two lines went.
    const char* panels;
};

// Binds the table below to the test body; gtest runs the body once for each ModeCase.
class CliModes : public ::testing::TestWithParam<ModeCase> {};

// Runs one case with files in a fresh folder, so no output of an earlier case can be mistaken for
// this one's.
TEST_P(CliModes, FiltersAFileAndEndsWithThePanelTexts) {
    const ModeCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    std::vector<std::string> args = c.options;
    args.push_back(dir.File("in.ged"));
    args.push_back(dir.File("uit.ged"));
    CliRun run = RunCli(args);
    // An EXPECT and not an ASSERT, so that after a wrong exit code the comparisons below still
    // show what the run did write.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir.File("uit.ged")), c.expected);
    // Only the last line is compared, since LastErrLine drops one final line break and takes what
    // follows the break before it. Progress text on earlier lines does not matter here.
    EXPECT_EQ(run.LastErrLine(), c.panels);
    // With a named output file, nothing may leak into standard output.
    EXPECT_EQ(run.out, "");
}

// The line cases show that matching ignores case and outer blanks: "1 sex M" takes both "1 SEX M"
// and "  1 sex m ", leaving 9 of 11 lines. The tree cases take a line with the deeper lines below
// it: "1 _uid" also removes "2 _X y". The case "-x" matches nothing and needs the form with the
// equals sign, as its text looks like an option. The lambda at the end turns each name into part
// of the test's name, so the names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliModes,
    ::testing::Values(
        ModeCase{"line",
                 {"--line", "1 sex M"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 _UID 12AB\r\n2 _X y\r\n"
                 "1 NOTE lang\r\n2 CONT verhaal\r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 9"},
        ModeCase{"line_with_equals",
                 {"--line=1 SEX M"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 _UID 12AB\r\n2 _X y\r\n"
                 "1 NOTE lang\r\n2 CONT verhaal\r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 9"},
        ModeCase{"tree",
                 {"--tree", "1 _uid"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 SEX M\r\n  1 sex m \r\n"
                 "1 NOTE lang\r\n2 CONT verhaal\r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 9"},
        ModeCase{"tree_with_equals",
                 {"--tree=1 NOTE"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 SEX M\r\n1 _UID 12AB\r\n"
                 "2 _X y\r\n  1 sex m \r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 9"},
        ModeCase{"text_starting_with_a_dash",
                 {"--line=-x"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 SEX M\r\n1 _UID 12AB\r\n"
                 "2 _X y\r\n  1 sex m \r\n1 NOTE lang\r\n2 CONT verhaal\r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 11"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no lines at all the panels show their bare labels, without the " : number" part that the
// cases above expect.
TEST(Cli, EmptyInputLeavesTheCountPanelsIdle) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), "");
    CliRun run = RunCli({"--tree", "1 NOTE", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0);
    // An empty input gives an empty output: no line end is added where there was no line.
    EXPECT_EQ(ReadFile(dir.File("uit.ged")), "");
    EXPECT_EQ(run.LastErrLine(), " bezig\t 00:00:00:00\t aantal ");
}

// The position decides what a dash means: the first is the input and the second the output. The
// input uses a lone CR as its line end, so this also covers reading that form and writing CR LF.
TEST(Cli, DashReadsStandardInputAndWritesStandardOutput) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), "0 HEAD\r1 NOTE x\r0 TRLR\r");
    // The second argument of RunCli becomes the program's standard input, which is what the first
    // dash reads.
    CliRun run = RunCli({"-q", "--tree", "1 NOTE", "-", "-"}, dir.File("in.ged"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The CR after the last line ends that line and does not begin an empty fourth one.
    EXPECT_EQ(run.out, "0 HEAD\r\n0 TRLR\r\n");
    // The -q matters here: without it the status line would be on standard error.
    EXPECT_EQ(run.err, "");
}

// The long spelling of -q. The text "x" equals no line of kFamily, so this is an ordinary run that
// removes nothing and has nothing to report.
TEST(Cli, QuietPrintsNothing) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    CliRun run = RunCli({"--quiet", "--line", "x", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

// Both options work without any file names and print to standard output, not to standard error.
TEST(Cli, HelpAndVersion) {
    CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Looks for the examples only, so the rest of the help text can change without touching this
    // test.
    EXPECT_NE(help.out.find("wiedhaak-cli --line \"1 SEX M\""), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("wiedhaak-cli --tree \"1 _UID\""), std::string::npos) << help.out;
    CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version text is compared whole, so a new version number or year has to be changed here
    // as well.
    EXPECT_EQ(version.out,
              "wiedhaak-cli 1.00\n"
              "Copyright (C) 2006-2026 A. Voorbeeld\n"
              "Licentie GPLv3+: GNU GPL versie 3 of later <https://gnu.org/licenses/gpl.html>.\n"
              "Dit is vrije software: u mag het wijzigen en verder verspreiden.\n"
              "Er is GEEN GARANTIE, voor zover de wet dit toestaat.\n");
}

// The manual page and the help tell of the same options: every option the help names has its place in the
// page's OPTIES section.
TEST(Cli, ManualPageNamesEveryOptionOfTheHelp) {
    // The path is a macro that the build has to define, as with WIEDHAAK_CLI_PATH.
    std::string page = ReadFile(WIEDHAAK_CLI_MANUAL_PAGE);
    // Each round drops one backslash and searches again from the same place, where the dash now
    // stands. So "\-\-line" becomes "-\-line" and then "--line", which can be compared with the
    // help text.
    for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) {
        page.erase(at, 1);  // troff's \- is a plain -
    }
    // The search runs after the dashes are made plain, because erasing characters would shift a
    // position found earlier.
    const std::size_t options = page.find(".SH OPTIES");
    ASSERT_NE(options, std::string::npos);
    // The section runs up to the next ".SH " heading. If there is none, find gives npos, the count
    // stays far larger than the page, and substr stops at the end of the page.
    const std::string section = page.substr(options, page.find(".SH ", options + 1) - options);
    const std::string help = RunCli({"--help"}).out;
    // A set, because the help may name an option more than once and one check for each is enough.
    std::set<std::string> named;
    // An option is taken to be a dash after a space. The position is that of the space, so the
    // name starts at at + 1, and the next search starts there too, which keeps the loop moving.
    for (std::size_t at = help.find(" -"); at != std::string::npos; at = help.find(" -", at + 1)) {
        // The name ends at a space, comma, equals sign, bracket or line break, so
        // "--living[=JAREN]" would give "--living".
        std::size_t end = help.find_first_of(" ,=[\n", at + 1);
        named.insert(help.substr(at + 1, end - at - 1));
    }
    // Guards the loop below: if the help changed its layout and no options were recognised, that
    // loop would have nothing to check and the test would pass without testing anything.
    ASSERT_GE(named.size(), 10u) << help;
    for (const std::string& option : named) {
        if (option != "-") {  // "-" is standard input or output, not an option
            EXPECT_NE(section.find(option), std::string::npos) << option << " is not in the manual page";
        }
    }
}

// One command that must be refused before it writes, with a part of the message that must explain
// why.
struct RefusalCase {
    // Becomes the last part of the test's name, through the lambda that ends the table.
    const char* name;
    // Arguments; IN and OUT stand for the full names of in.ged and uit.ged in the test's folder.
    std::vector<std::string> args;
    // A fragment to be found somewhere in standard error. IN and MAP in it are replaced by full
    // names as well; OUT is not.
    const char* message;
};

// A suite of its own, because a refusal is checked by what stays untouched and not by the contents
// of an output.
class CliRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Builds the real arguments from the marks, runs the program and checks four things: exit code 2,
// the expected message, an unchanged input and no uit.ged.
TEST_P(CliRefusals, ExitTwoAndTouchNothing) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    // Gives the mark MAP a folder that really exists, for the cases where a folder stands in the
    // place of a file.
    std::filesystem::create_directory(dir.Path() / "map");
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        // Only an argument that is exactly a mark is replaced. "MAP/r.csv" in
        // report_without_a_record_rule therefore stays as it is written, as does "ontbreekt.ged"
        // in missing_input, which has to name a file that does not exist.
        args.push_back(arg == "IN"    ? dir.File("in.ged")
                       : arg == "OUT" ? dir.File("uit.ged")
                       : arg == "MAP" ? dir.File("map")
                                      : arg);
    }
    // Standard input is in.ged itself, so that in standard_input_is_the_output the arguments "-"
    // and IN are the same file under different names. The cases that do not read standard input
    // are not affected by it.
    CliRun run = RunCli(args, dir.File("in.ged"));
    // The message names the files as they were given.
    std::string message = c.message;
    // The first pair spells out its type because the braces of the second give the compiler
    // nothing to deduce one from.
    for (const auto& [mark, name] :
         {std::pair<std::string, std::string>{"IN", dir.File("in.ged")}, {"MAP", dir.File("map")}}) {
        // Replaces each occurrence and not just the first: the message of output_is_the_input
        // names IN twice.
        for (std::size_t at; (at = message.find(mark)) != std::string::npos;) {
            message.replace(at, mark.size(), name);
        }
    }
    // Code 2 tells a refusal from a failed write, which the tests further down expect to end with
    // 1.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // This matters most where the input is also named as the output, the report or the list of
    // removed lines: opening it for writing could already have emptied it.
    EXPECT_EQ(ReadFile(dir.File("in.ged")), kFamily);
    // The refusal has to come before the output is created, so not even an empty file may be left.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "uit.ged"));
}

// The cases cover unusable file names, options that exclude or require one another, options given
// twice, and values out of range. Number limits are tested just outside the range: 0 and 1001 for
// --living, 0 and 201 for --died-within, 0 for --generations. For --public, --ancestors and
// --descendants there are two kinds of refusal: a value that is no cross-reference, such as "I1",
// and a well-formed one, such as "@X9@", that the file does not have. The second kind needs the
// input to be read, and holds in a dry run too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusals,
    ::testing::Values(
        RefusalCase{"missing_input",
                    {"--line", "x", "ontbreekt.ged", "OUT"},
                    "Er is geen bestand opgegeven om te openen: ontbreekt.ged bestaat niet"},
        RefusalCase{"input_is_a_folder",
                    {"--line", "x", "MAP", "OUT"},
                    "Er is geen bestand opgegeven om te openen: MAP is een map"},
        RefusalCase{"blank_output_name",
                    {"--line", "x", "IN", " "},
                    "Er is geen bestand opgegeven om de gegevens in op te slaan."},
        RefusalCase{
            "output_is_the_input",
            {"--tree", "1 NOTE", "IN", "IN"},
            "Het invoerbestand heeft dezelfde naam als het uitvoerbestand: IN en IN zijn hetzelfde bestand"},
        RefusalCase{"empty_tag", {"--tree", "", "IN", "OUT"}, "--tree verwacht een tag"},
        RefusalCase{"blank_tag", {"--tree=1 NOTE", "--tree= \t", "IN", "OUT"}, "--tree verwacht een tag"},
        RefusalCase{"standard_input_is_the_output",
                    {"--tree", "1 NOTE", "-", "IN"},
                    "Het invoerbestand heeft dezelfde naam als het uitvoerbestand: - en IN"},
        RefusalCase{
            "no_arguments",
            {},
            "geef --line, --tree, --subtree, --record, --living, --private, --ancestors of --descendants op"},
        RefusalCase{"unknown_option", {"--lijn", "x", "IN", "OUT"}, "onbekende optie: --lijn"},
        RefusalCase{"both_modes",
                    {"--line", "x", "--tree", "y", "IN", "OUT"},
                    "--line, --tree en --subtree gaan niet samen in een run"},
        RefusalCase{"tree_and_subtree",
                    {"--tree", "1 NOTE", "--subtree", "NOTE", "IN", "OUT"},
                    "--line, --tree en --subtree gaan niet samen in een run"},
        RefusalCase{"subtree_without_a_tag", {"--subtree", " ", "IN", "OUT"}, "--subtree verwacht een tag"},
        RefusalCase{"subtree_of_a_level_alone", {"--subtree=3", "IN", "OUT"}, "--subtree verwacht een tag"},
        RefusalCase{
            "subtree_of_three_words", {"--subtree", "3 _APID x", "IN", "OUT"}, "--subtree verwacht een tag"},
        RefusalCase{"removed_lines_into_the_input",
                    {"--subtree", "_UID", "--removed", "IN", "IN", "OUT"},
                    "is hetzelfde bestand als de invoer"},
        RefusalCase{"removed_lines_asked_twice",
                    {"--subtree", "_UID", "--removed", "a.txt", "--removed=b.txt", "IN", "OUT"},
                    "--removed mag maar een keer"},
        RefusalCase{"removed_lines_and_output_both_on_standard_output",
                    {"--subtree", "_UID", "--removed", "-", "IN", "-"},
                    "kunnen niet allebei naar de standaarduitvoer"},
        RefusalCase{"three_files",
                    {"--line", "x", "IN", "OUT", "OUT"},
                    "geef een invoerbestand en een uitvoerbestand op"},
        RefusalCase{"option_without_text", {"IN", "OUT", "--tree"}, "--tree verwacht een tekst"},
        RefusalCase{"empty_record", {"--record", " ", "IN", "OUT"}, "--record verwacht een verwijzing"},
        RefusalCase{"living_years_not_a_number", {"--living=oud", "IN", "OUT"}, "--living=JAREN verwacht"},
        RefusalCase{"living_years_zero", {"--living=0", "IN", "OUT"}, "--living=JAREN verwacht"},
        RefusalCase{
            "living_years_over_a_thousand", {"--living=1001", "IN", "OUT"}, "--living=JAREN verwacht"},
        RefusalCase{
            "living_with_lines", {"--living", "--line", "x", "IN", "OUT"}, "gaan alleen samen met --subtree"},
        RefusalCase{"record_with_trees",
                    {"--tree", "1 NOTE", "--record", "@I1@", "IN", "OUT"},
                    "gaan alleen samen met --subtree"},
        RefusalCase{"prune_pointers_alone", {"--prune-pointers", "IN", "OUT"}, "hoort bij --subtree"},
        RefusalCase{"records_from_standard_input",
                    {"--record", "@I1@", "-", "OUT"},
                    "de standaardinvoer kan maar een keer gelezen worden"},
        RefusalCase{"keep_links_alone",
                    {"--keep-links", "IN", "OUT"},
                    "hoort bij --record, --living, --private, --ancestors of --descendants"},
        RefusalCase{"keep_links_with_subtrees_only",
                    {"--keep-links", "--subtree", "_UID", "IN", "OUT"},
                    "hoort bij --record, --living, --private, --ancestors of --descendants"},
        RefusalCase{"private_with_lines",
                    {"--private", "--line", "x", "IN", "OUT"},
                    "gaan alleen samen met --subtree"},
        RefusalCase{"public_without_living",
                    {"--private", "--public", "@I1@", "IN", "OUT"},
                    "--public hoort bij --living"},
        RefusalCase{"living_as_an_unknown_form",
                    {"--living", "--living-as", "anoniem", "IN", "OUT"},
                    "--living-as verwacht weg, plaatshouder, levend, achternaam of naam, niet \"anoniem\""},
        RefusalCase{"living_as_without_living",
                    {"--private", "--living-as", "naam", "IN", "OUT"},
                    "--living-as hoort bij --living"},
        RefusalCase{"living_name_of_no_form_that_makes_one",
                    {"--living", "--living-as", "naam", "--living-name", "Privé", "IN", "OUT"},
                    "--living-name hoort bij --living-as levend of --living-as achternaam"},
        RefusalCase{"living_name_empty",
                    {"--living", "--living-as", "levend", "--living-name", " ", "IN", "OUT"},
                    "--living-name verwacht een tekst zonder regeleinde, @ of /, niet \" \""},
        RefusalCase{"living_name_with_a_line_break",
                    {"--living", "--living-as", "levend", "--living-name", "a\nb", "IN", "OUT"},
                    "--living-name verwacht een tekst zonder regeleinde, @ of /"},
        RefusalCase{"living_name_with_a_pointer",
                    {"--living", "--living-as", "levend", "--living-name", "@I1@", "IN", "OUT"},
                    "--living-name verwacht een tekst zonder regeleinde, @ of /"},
        RefusalCase{"died_within_without_living",
                    {"--private", "--died-within", "25", "IN", "OUT"},
                    "--died-within hoort bij --living"},
        RefusalCase{"whole_tree_without_living",
                    {"--private", "--whole-tree", "IN", "OUT"},
                    "--whole-tree hoort bij --living"},
        RefusalCase{"died_within_not_a_whole_number",
                    {"--living", "--died-within", "2.5", "IN", "OUT"},
                    "--died-within verwacht een aantal jaren van 1 tot 200, niet \"2.5\""},
        RefusalCase{"died_within_past_200",
                    {"--living", "--died-within", "201", "IN", "OUT"},
                    "--died-within verwacht een aantal jaren van 1 tot 200, niet \"201\""},
        RefusalCase{"died_within_zero",
                    {"--living", "--died-within", "0", "IN", "OUT"},
                    "--died-within verwacht een aantal jaren van 1 tot 200, niet \"0\""},
        RefusalCase{"public_not_a_cross_reference",
                    {"--living", "--public", "I1", "IN", "OUT"},
                    "--public verwacht de verwijzing van een persoon (zoals \"@I12@\"), niet \"I1\""},
        RefusalCase{"public_of_no_record_of_the_file",
                    {"--living", "--public", "@I1@", "--public=@X9@", "IN", "OUT"},
                    "--public @X9@: IN heeft geen persoon met deze verwijzing"},
        RefusalCase{"public_in_a_dry_run",
                    {"--dry-run", "--living", "--public", "@X9@", "IN"},
                    "--public @X9@: IN heeft geen persoon met deze verwijzing"},
        RefusalCase{"ancestors_not_a_cross_reference",
                    {"--ancestors", "I1", "IN", "OUT"},
                    "--ancestors verwacht de verwijzing van een persoon (zoals \"@I12@\"), niet \"I1\""},
        RefusalCase{"descendants_of_no_individual_of_the_file",
                    {"--descendants", "@I1@", "--descendants=@X9@", "IN", "OUT"},
                    "--descendants @X9@: IN heeft geen persoon met deze verwijzing"},
        RefusalCase{"ancestors_of_no_individual_in_a_dry_run",
                    {"--dry-run", "--ancestors", "@X9@", "IN"},
                    "--ancestors @X9@: IN heeft geen persoon met deze verwijzing"},
        RefusalCase{"generations_without_a_branch",
                    {"--living", "--generations", "2", "IN", "OUT"},
                    "--generations hoort bij --ancestors of --descendants"},
        RefusalCase{"generations_zero",
                    {"--ancestors", "@I1@", "--generations", "0", "IN", "OUT"},
                    "--generations verwacht een aantal generaties van 1 tot 9999, niet \"0\""},
        RefusalCase{"generations_not_a_whole_number",
                    {"--ancestors", "@I1@", "--generations=1.5", "IN", "OUT"},
                    "--generations verwacht een aantal generaties van 1 tot 9999, niet \"1.5\""},
        RefusalCase{"generations_twice",
                    {"--ancestors", "@I1@", "--generations=1", "--generations=2", "IN", "OUT"},
                    "--generations mag maar een keer"},
        RefusalCase{"branch_with_lines",
                    {"--descendants", "@I1@", "--tree", "1 NOTE", "IN", "OUT"},
                    "gaan alleen samen met --subtree"},
        RefusalCase{"private_from_standard_input",
                    {"--private", "-", "OUT"},
                    "de standaardinvoer kan maar een keer gelezen worden"},
        RefusalCase{"report_is_the_input",
                    {"--living", "--report", "IN", "IN", "OUT"},
                    "--report IN is hetzelfde bestand als de invoer"},
        RefusalCase{"report_is_the_output",
                    {"--living", "--report", "OUT", "IN", "OUT"},
                    "is hetzelfde bestand als de uitvoer"},
        RefusalCase{"report_without_a_record_rule",
                    {"--subtree", "_UID", "--report", "MAP/r.csv", "IN", "OUT"},
                    "--report hoort bij --record, --living, --private, --ancestors of --descendants"},
        RefusalCase{"report_to_standard_output",
                    {"--living", "--report", "-", "IN", "OUT"},
                    "--report verwacht een bestandsnaam"}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard error says each of the texts, wherever in it.
void ExpectSays(const CliRun& run, std::initializer_list<const char*> texts) {
    // Order does not matter: each text is searched from the start of standard error.
    for (const char* said : texts) {
        // A missing text does not end the loop, so one run reports all the texts that are absent,
        // each with the complete standard error beside it.
        EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
    }
}

// Whole records out with the pointers to them, the subtrees in the same run, every removed line listed, and a
// summary that says what went and why.
TEST(Cli, RecordsAndTheLivingGoWithThePointersToThem) {
    TempDir dir;
    // Two people have a death and are not taken as living, @I1@ and @I4@. @I2@ has only a birth in
    // 2001, and @I3@ has nothing about life or death but carries the RESN line that --record looks
    // for. The family's free-text note mentions @I2@, which makes it a second line about a removed
    // person.
    WriteFile(dir.File("in.ged"),
              "0 HEAD\n0 @I1@ INDI\n1 NAME Jan\n1 DEAT Y\n1 FAMS @F1@\n1 _UID 1\n0 @I2@ INDI\n1 BIRT\n"
              "2 DATE 2001\n1 FAMC @F1@\n0 @I3@ INDI\n1 RESN Confidential\n0 @I4@ INDI\n1 DEAT Y\n"
              "1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I4@\n1 NOTE zie @I2@\n0 TRLR\n");
    // Three kinds of removal in one run. The --record text is in lower case while the file has
    // "Confidential", so this match ignores case as well.
    CliRun run = RunCli({"--living", "--record", "1 RESN confidential", "--subtree", "_UID", "--removed",
                         dir.File("weg.txt"), dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The family lost a child: it keeps its links to the others only.
    EXPECT_EQ(ReadFile(dir.File("uit.ged")),
              "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Jan\r\n1 DEAT Y\r\n1 FAMS @F1@\r\n0 @I4@ INDI\r\n1 DEAT Y\r\n"
              "1 FAMC @F1@\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I4@\r\n0 TRLR\r\n");
    EXPECT_EQ(ReadFile(dir.File("weg.txt")),
              "6\t1 _UID 1\r\n7\t0 @I2@ INDI\r\n8\t1 BIRT\r\n9\t2 DATE 2001\r\n10\t1 FAMC @F1@\r\n"
              "11\t0 @I3@ INDI\r\n12\t1 RESN Confidential\r\n18\t1 CHIL @I2@\r\n20\t1 NOTE zie @I2@\r\n");
    // Each removed person is counted under one reason: @I3@ as named with --record, @I2@ as
    // possibly living. Two lines leave the family, 18 and 20, yet the count of pointer lines is 1,
    // since cutting a family down to its links is reported separately.
    ExpectSays(run, {
        "records verwijderd: 2 (2 personen); regels met een verwijzing ernaar verwijderd: 1",
        "waarom: genoemd met --record: 1 persoon; mogelijk levend: 1 persoon",
        "gezinnen ingekort tot hun koppelingen: 1; plaatshouders: 0",
        "2 met overlijden, begrafenis of crematie (a)",
        "1 met een recente geboortedatum",
    });
}

// A source and a note that point to each other, used by nobody else (a library of one's own): with no record
// that any option removes, every option leaves the file as it was, byte for byte.
TEST(Cli, NothingRemovedLeavesTheFileAsItWas) {
    TempDir dir;
    // Written with CR LF throughout, the line ends the program writes itself; with bare LF the
    // output could not equal the input byte for byte.
    const std::string file =
        "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 DEAT Y\r\n1 NOTE @N1@\r\n"
        "0 @N1@ NOTE Jan's biography\r\n0 @S1@ SOUR\r\n1 TITL Mijn bibliotheek\r\n1 NOTE @N2@\r\n"
        "0 @N2@ NOTE over de bron\r\n1 SOUR @S1@\r\n0 TRLR\r\n";
    WriteFile(dir.File("in.ged"), file);
    // Four option sets that find nothing in this file: it has no private mark, its one person has
    // a death, and no record holds "1 _HID Y". The last set shows that --keep-links adds no
    // placeholders when nobody is removed.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--private"}, {"--living"}, {"--record", "1 _HID Y"},
          {"--living", "--private", "--keep-links"}}) {
        std::vector<std::string> args = options;
        // The file names come last. The same uit.ged is used in each round, so later runs replace
        // an existing output.
        args.insert(args.end(), {dir.File("in.ged"), dir.File("uit.ged")});
        CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Here @S1@ and @N2@ are used only by each other. A rule that dropped records merely for
        // having no other user would take both; they must stay because nothing that used them was
        // removed.
        EXPECT_EQ(ReadFile(dir.File("uit.ged")), file) << options.front();
        ExpectSays(run, {"records verwijderd: 0; regels met een verwijzing ernaar verwijderd: 0"});
    }
}

// A person who agreed to be published stays, though living; a family is no person to agree, and is refused
// before anything is created, however much else the command would do.
TEST(Cli, PublicKeepsThoseWhoAgreed) {
    TempDir dir;
    // Two children of one family, both with a recent birth and no death, so that --public alone
    // decides which of them stays.
    WriteFile(dir.File("in.ged"),
              "0 HEAD\n0 @I1@ INDI\n1 NAME Ik /Zelf/\n1 BIRT\n2 DATE 1980\n1 FAMC @F1@\n0 @I2@ INDI\n"
              "1 BIRT\n2 DATE 1982\n1 FAMC @F1@\n0 @F1@ FAM\n1 CHIL @I1@\n1 CHIL @I2@\n0 TRLR\n");
    CliRun run = RunCli({"--living", "--public", "@I1@", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The permission covers the person and not the family: with @I2@ gone, @F1@ goes too, and so
    // does the FAMC line of @I1@ that would point to nothing.
    EXPECT_EQ(ReadFile(dir.File("uit.ged")),
              "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Ik /Zelf/\r\n1 BIRT\r\n2 DATE 1980\r\n0 TRLR\r\n");
    // The person who agreed is counted separately and not among those removed for a recent birth,
    // which is 1 and not 2.
    ExpectSays(run, {"als levend verwijderd: 1 met een recente geboortedatum", "toegestaan met --public: 1"});

    // A new output name and a --removed list are used so that the checks below can tell whether
    // either file was created before the refusal.
    CliRun family = RunCli({"--living", "--public", "@F1@", "--removed", dir.File("weg.txt"),
                            dir.File("in.ged"), dir.File("ander.ged")});
    EXPECT_EQ(family.exitCode, 2);
    ExpectSays(family, {"--public @F1@: "});
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ander.ged"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "weg.txt"));
}

// The example of a tree made ready to share in docs/private-records.md: the living person with the note
// only he used, the birth marked private, the family's marriage; with placeholders, the living person's
// links stay.
// --no-contact takes the user's own address out of the submitter, and every contact of the people and
// families that stay; the archive's and the program's stay; the summary counts what went.
TEST(Cli, NoContactTakesTheAddressesOfSubmittersPeopleAndFamilies) {
    TempDir dir;
    // Contact lines stand in five places: the header's program data, the submitter, a residence of
    // a person, a family and an archive. Only those of the submitter, the person and the family
    // may go.
    WriteFile(dir.File("in.ged"),
              "0 HEAD\n1 SOUR PROG\n2 CORP Maker\n3 PHON 010-1\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Piet Bos\n"
              "1 ADDR Dorpsstraat 1\n2 CITY Urk\n1 EMAIL piet@example.nl\n0 @I1@ INDI\n1 DEAT Y\n1 RESI\n"
              "2 ADDR Kerkweg 2\n2 DATE 1900\n0 @F1@ FAM\n1 HUSB @I1@\n1 _PHONE 06\n0 @R1@ REPO\n"
              "1 ADDR Archiefweg 1\n0 TRLR\n");
    const CliRun run = RunCli({"--no-contact", dir.File("in.ged"), dir.File("uit.ged")});
    // An ASSERT, because the comparisons below, including the one with the second run, mean
    // nothing without this output.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The residence keeps its date and loses only the address below it, so an event is not dropped
    // for having a contact line.
    EXPECT_EQ(ReadFile(dir.File("uit.ged")),
              "0 HEAD\r\n1 SOUR PROG\r\n2 CORP Maker\r\n3 PHON 010-1\r\n1 SUBM @U1@\r\n0 @U1@ SUBM\r\n"
              "1 NAME Piet Bos\r\n0 @I1@ INDI\r\n1 DEAT Y\r\n1 RESI\r\n2 DATE 1900\r\n0 @F1@ FAM\r\n"
              "1 HUSB @I1@\r\n0 @R1@ REPO\r\n1 ADDR Archiefweg 1\r\n0 TRLR\r\n");
    // The four are two ADDR lines, the EMAIL and the _PHONE. The CITY line goes with the address
    // above it and is not counted apart.
    EXPECT_NE(run.err.find("contactgegevens verwijderd (adres, telefoon, e-mail, fax, website): 4\n"),
              std::string::npos)
        << run.err;
    // With the other record options, and never with --line or --tree.
    const CliRun both = RunCli({"--living", "--no-contact", dir.File("in.ged"), dir.File("uit2.ged")});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    // The one person has a death, so --living removes nobody and the two outputs must be equal.
    EXPECT_EQ(ReadFile(dir.File("uit2.ged")), ReadFile(dir.File("uit.ged")));
    // Refused, saying why, with --tree and with standard input.
    const CliRun tree = RunCli({"--no-contact", "--tree", "NOTE", dir.File("in.ged"), dir.File("uit3.ged")});
    // A refused combination gives exit code 2, as in the refusal table.
    EXPECT_EQ(tree.exitCode, 2);
    EXPECT_NE(tree.err.find("--no-contact en --no-paths gaan alleen samen met"), std::string::npos) << tree.err;
    // These options read the input twice, which a stream on standard input does not allow. The
    // file is still supplied there, so the refusal is about the dash and not about missing data.
    const CliRun piped = RunCli({"--no-paths", "-", dir.File("uit4.ged")}, dir.File("in.ged"));
    EXPECT_EQ(piped.exitCode, 2);
    EXPECT_NE(piped.err.find("--no-contact en --no-paths lezen de invoer twee keer"), std::string::npos)
        << piped.err;
}

// --no-paths takes the header's FILE and shortens a media FILE that is a path on the user's computer to its
// name, in the file's own encoding; the summary counts both.
TEST(Cli, NoPathsLeavesTheFileNamesWithoutTheUsersFolders) {
    TempDir dir;
    // Three FILE lines for three outcomes: the header's is dropped, the local media path is
    // shortened and the web address stays. The two \xE9 bytes are single-byte characters, and the
    // escape ends at the "n" because that is no hexadecimal digit.
    WriteFile(dir.File("in.ged"),
              "0 HEAD\n1 FILE C:\\Users\\Piet\\Documents\\stamboom.ged\n1 CHAR ANSI\n0 @O1@ OBJE\n"
              "1 FILE C:\\Users\\Piet\\Pictures\\opa \xE9\xE9n.jpg\n2 FORM jpg\n0 @O2@ OBJE\n"
              "1 FILE https://example.org/oma.jpg\n0 TRLR\n");
    const CliRun run = RunCli({"--no-paths", dir.File("in.ged"), dir.File("uit.ged")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The \xE9 bytes must come out as they went in. Converting the name to UTF-8 would make two
    // bytes of each and break the match with the file's own CHAR line.
    EXPECT_EQ(ReadFile(dir.File("uit.ged")),
              "0 HEAD\r\n1 CHAR ANSI\r\n0 @O1@ OBJE\r\n1 FILE opa \xE9\xE9n.jpg\r\n2 FORM jpg\r\n0 @O2@ OBJE\r\n"
              "1 FILE https://example.org/oma.jpg\r\n0 TRLR\r\n");
    // Counts the dropped header line and the shortened media line together; the web address is not
    // counted.
    EXPECT_NE(run.err.find("paden van uw computer ingekort tot de bestandsnaam of weggelaten: 2\n"),
              std::string::npos)
        << run.err;
}

TEST(Cli, PublishingLeavesNothingAboutTheLivingAndThePrivate) {
    TempDir dir;
    // Has one thing of each kind: a person taken as living (@I2@), a note used only by that person
    // (@N1@), a birth marked private inside a record that stays (@I3@), and a family whose
    // marriage would tell something about the child who is removed.
    WriteFile(dir.File("in.ged"),
              "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 DEAT Y\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Piet /Jansen/\n"
              "1 BIRT\n2 DATE 1990\n1 FAMC @F1@\n1 NOTE @N1@\n0 @I3@ INDI\n1 NAME Kees /Jansen/\n1 DEAT Y\n"
              "1 BIRT\n2 DATE 1801\n2 RESN privacy\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
              "1 CHIL @I3@\n1 MARR\n2 DATE 1850\n0 @N1@ NOTE Piet's biography\n0 TRLR\n");
    CliRun run = RunCli({"--living", "--private", dir.File("in.ged"), dir.File("openbaar.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // For @I3@ the whole birth goes, including its date and the mark itself, so the output does
    // not even show that something was marked. The family keeps its links to those who remain and
    // loses the marriage.
    EXPECT_EQ(ReadFile(dir.File("openbaar.ged")),
              "0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 DEAT Y\r\n1 FAMS @F1@\r\n0 @I3@ INDI\r\n"
              "1 NAME Kees /Jansen/\r\n1 DEAT Y\r\n1 FAMC @F1@\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n"
              "1 CHIL @I3@\r\n"
              "0 TRLR\r\n");
    // The note is counted under a reason of its own, as used only by what went away. The private
    // birth is data inside a record, so it is not among the 2 removed records.
    ExpectSays(run, {
        "records verwijderd: 2 (1 persoon, 1 notitie); regels met een verwijzing ernaar verwijderd: 1",
        "waarom: mogelijk levend: 1 persoon; alleen gebruikt door wat wegging: 1 notitie",
        "gezinnen ingekort tot hun koppelingen: 1; plaatshouders: 0; als privé gemarkeerde gegevens "
        "verwijderd: 1",
    });
    // The same input with --keep-links, written to another name so that each result can be
    // compared on its own.
    CliRun kept = RunCli({"--living", "--private", "--keep-links", dir.File("in.ged"), dir.File("vorm.ged")});
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    // The living person remains as an empty record with only the family link, and the family still
    // points to it. The note and the marriage are gone here too: a placeholder keeps the shape of
    // the tree and no facts.
    EXPECT_EQ(ReadFile(dir.File("vorm.ged")),
              "0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 DEAT Y\r\n1 FAMS @F1@\r\n0 @I2@ INDI\r\n"
              "1 FAMC @F1@\r\n0 @I3@ INDI\r\n1 NAME Kees /Jansen/\r\n1 DEAT Y\r\n1 FAMC @F1@\r\n"
              "0 @F1@ FAM\r\n1 HUSB @I1@\r\n"
              "1 CHIL @I2@\r\n1 CHIL @I3@\r\n0 TRLR\r\n");
    // The first run reported 0 placeholders; this one has to count the emptied record.
    EXPECT_NE(kept.err.find("plaatshouders: 1"), std::string::npos) << kept.err;
}

// Level-0 records taken by a subtree leave pointers to them, which the run counts; with --prune-pointers
// those pointers go too.
TEST(Cli, PrunePointersTakesThePointersToRecordsASubtreeTook) {
    TempDir dir;
    // The pointer to @M1@ has a line below it, which shows whether removing a pointer also takes
    // what belongs to it.
    WriteFile(dir.File("in.ged"),
              "0 @I1@ INDI\n1 OBJE @M1@\n2 _PRIM Y\n1 NAME Jan\n0 @M1@ OBJE\n1 FILE a.jpg\n");
    // "0 OBJE" means the tag at level 0 only, so it takes the media record and leaves the "1 OBJE"
    // line, although the tag is the same.
    CliRun warned = RunCli({"--subtree", "0 OBJE", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(ReadFile(dir.File("uit.ged")), "0 @I1@ INDI\r\n1 OBJE @M1@\r\n2 _PRIM Y\r\n1 NAME Jan\r\n");
    // The dangling pointer stays in the file but is reported with the reference it names.
    EXPECT_NE(warned.err.find("1 regel verwijst nog naar een verwijderd record (@M1@)"), std::string::npos)
        << warned.err;
    CliRun pruned =
        RunCli({"--subtree", "0 OBJE", "--prune-pointers", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(pruned.exitCode, 0) << pruned.err;
    // The pointer goes with its "2 _PRIM Y" line. Left alone, that line would hang below a line it
    // does not belong to.
    EXPECT_EQ(ReadFile(dir.File("uit.ged")), "0 @I1@ INDI\r\n1 NAME Jan\r\n");
    // With the pointers gone, the warning of the first run may not come back.
    EXPECT_EQ(pruned.err.find("verwijst nog"), std::string::npos) << pruned.err;
    EXPECT_NE(pruned.err.find("records verwijderd: 1 (1 media)"), std::string::npos) << pruned.err;
}

// What a file chooses to write does not make the messages long: a cross-reference of 10,000 bytes is shown
// by its first and last bytes, and past the first few kinds of records the rest are summed.
TEST(Cli, MessagesStayShortWhateverTheFileWrites) {
    TempDir dir;
    const std::string media = "@M" + std::string(10000, 'x') + "1@";
    // The same long reference is used by a pointer and by the record itself, so that removing the
    // record leaves one dangling pointer to report.
    std::string gedcom = "0 @I1@ INDI\n1 OBJE " + media + "\n0 " + media + " OBJE\n";
    // Twelve records of twelve different kinds, each marked private, so that the summary has more
    // kinds than it names one by one.
    for (int kind = 0; kind < 12; ++kind) {
        gedcom += "0 @X" + std::to_string(kind) + "@ _KIND" + std::to_string(kind) + "\n1 RESN privacy\n";
    }
    WriteFile(dir.File("in.ged"), gedcom);
    CliRun warned = RunCli({"-q", "--subtree", "0 OBJE", dir.File("in.ged"), dir.File("uit.ged")});
    // The complete text is compared, which shows both that the reference is shortened in the
    // middle and that -q does not suppress a warning.
    EXPECT_EQ(warned.err,
              "wiedhaak-cli: 1 regel verwijst nog naar een verwijderd record (@Mxxxxxxxxxxxxxxxxxxxxxx..."
              "xxxxxxxxxx1@)\n");
    CliRun kinds = RunCli({"--private", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(kinds.exitCode, 0) << kinds.err;
    // Eight kinds are named and the other 12 - 8 = 4 are added up, so the total of 12 still agrees
    // with the parts.
    EXPECT_NE(kinds.err.find("records verwijderd: 12 (1 record _KIND0, 1 record _KIND1, 1 record _KIND2, "
                             "1 record _KIND3, 1 record _KIND4, 1 record _KIND5, 1 record _KIND6, "
                             "1 record _KIND7, 4 records van andere soorten)"),
              std::string::npos)
        << kinds.err;
}

// The two names differ as text but lead to one file, so comparing the names alone would not detect
// it. The unchanged input shows that the refusal came before any writing.
TEST(Cli, SameFileUnderAnotherNameIsRefused) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    std::filesystem::create_symlink(dir.Path() / "in.ged", dir.Path() / "link.ged");
    CliRun run = RunCli({"--tree", "1 NOTE", dir.File("in.ged"), dir.File("link.ged")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(ReadFile(dir.File("in.ged")), kFamily);
}

// One output that is accepted as an argument but cannot be created or written.
struct WriteFailureCase {
    const char* name;
    const char* output;  // relative to the test's folder, or absolute
    // A fragment of standard error, either the program's own words or the system's reason.
    const char* expected;
};

// Separate from the refusals because these runs end with 1: the command was sound and the system
// did not let it finish.
class CliWriteFailures : public ::testing::TestWithParam<WriteFailureCase> {};

// The message must give three things: the operation that failed, the file it concerned and the
// reason.
TEST_P(CliWriteFailures, ExitOneWithFileOperationAndReason) {
    const WriteFailureCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    std::filesystem::create_directory(dir.Path() / "map");
    // An absolute name such as /dev/full is used as it stands; other names are placed in the
    // test's folder.
    std::string output = c.output[0] == '/' ? c.output : dir.File(c.output);
    CliRun run = RunCli({"--line", "x", dir.File("in.ged"), output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    // The full name must be in the message, so that a user with several files knows which one
    // failed.
    EXPECT_NE(run.err.find(output), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir.File("in.ged")), kFamily);
}

// On Linux /dev/full can be opened but each write to it fails as on a full disk, which separates a
// write error from a creation error. The English reasons can be relied on because RunCli sets
// LC_ALL to C.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliWriteFailures,
    ::testing::Values(WriteFailureCase{"output_is_a_folder", "map", "fout bij het aanmaken van"},
                      WriteFailureCase{"output_in_a_missing_folder", "nergens/uit.ged",
                                       "No such file or directory"},
                      WriteFailureCase{"full_disk", "/dev/full",
                                       "fout bij het schrijven van \"/dev/full\": No space left on device"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the system has its messages in Dutch, the system's reason in a message is Dutch too; the rest of
// what the program writes (its numbers among them) is the same as in any other locale.
TEST(Cli, SystemReasonInTheLanguageOfTheLocaleAndNothingElseChanged) {
    TempDir dir;
    // A Dutch locale made in the test's own folder: the machine's own locales stay as they are.
    const std::string locales = dir.File("locales");
    std::filesystem::create_directory(locales);
    // The commands' own output is thrown away; only the exit status counts. A machine without
    // localedef or without the Dutch source gives a nonzero status and skips the test.
    if (std::system(("localedef -i nl_NL -f UTF-8 '" + locales + "/nl_NL.UTF-8' >/dev/null 2>&1").c_str()) !=
        0) {
        GTEST_SKIP() << "no Dutch locale can be made here (localedef of Debian's package locales)";
    }
    // RunCli sets these after its own LC_ALL=C, so they win. LOCPATH makes the C library look for
    // locales in the test's folder.
    const std::vector<std::string> dutch{"LC_ALL=nl_NL.UTF-8", "LOCPATH=" + locales};
    WriteFile(dir.File("in.ged"), kFamily);

    CliRun english = RunCli({"--line", "x", dir.File("in.ged"), "/dev/full"});
    // Standard input and the empty stdoutPath are written out only because the environment is
    // RunCli's last parameter; they equal its defaults.
    CliRun translated = RunCli({"--line", "x", dir.File("in.ged"), "/dev/full"}, "/dev/null", {}, dutch);
    EXPECT_EQ(translated.exitCode, 1);
    // The part that the program words itself, which has to be the same in both locales. Only what
    // follows it comes from the system.
    const std::string prefix = "fout bij het schrijven van \"/dev/full\": ";
    ASSERT_NE(english.err.find(prefix + "No space left on device"), std::string::npos) << english.err;
    ASSERT_NE(translated.err.find(prefix), std::string::npos) << translated.err;
    // The locale can exist while the translated messages of the C library do not. The reason then
    // stays in English, which says nothing about the program, so the test is skipped.
    if (translated.err.find(prefix + "No space left on device") != std::string::npos) {
        GTEST_SKIP() << "the C library's messages are not here in Dutch (Debian's package locales)";
    }
    EXPECT_NE(translated.err.find(prefix + "Geen ruimte"), std::string::npos) << translated.err;

    // A successful run in each locale, to compare what the program writes itself, such as numbers
    // that a locale could group or punctuate differently.
    CliRun plain = RunCli({"--line", "1 SEX M", dir.File("in.ged"), dir.File("uit-c.ged")});
    CliRun local =
        RunCli({"--line", "1 SEX M", dir.File("in.ged"), dir.File("uit-nl.ged")}, "/dev/null", {}, dutch);
    EXPECT_EQ(local.exitCode, 0) << local.err;
    std::string expected = plain.err;
    // The two runs must have different output names, so the name is made equal before comparing.
    // The 5 is the length of "uit-c", and the loop ends because "uit-nl" does not contain that
    // text.
    for (std::size_t at = expected.find("uit-c"); at != std::string::npos; at = expected.find("uit-c", at)) {
        expected.replace(at, 5, "uit-nl");
    }
    EXPECT_EQ(local.err, expected);
    EXPECT_EQ(ReadFile(dir.File("uit-nl.ged")), ReadFile(dir.File("uit-c.ged")));
}

// Repeating --tree adds up instead of the last one winning, in both spellings: the _UID and the
// NOTE each go with the line below them.
TEST(Cli, SeveralTreesInOneRun) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    CliRun run = RunCli({"-q", "--tree", "1 _UID", "--tree=1 note", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir.File("uit.ged")),
              "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 SEX M\r\n  1 sex m \r\n0 "
              "TRLR\r\n");
}

const std::string kSourced =
    "0 HEAD\n0 @I1@ INDI\n1 NAME Jan\n1 SOUR @S1@\n2 PAGE p. 3\n3 _APID 1,7::9\n2 DATA\n1 NOTE zie @S2@\n"
    "0 @S1@ SOUR\n1 TITL Boek\n0 @S2@ SOUR\n0 TRLR\n";

// A subtree removal with the removed lines in a file of their own, and the lines that still point to a
// removed record counted on standard error.
TEST(Cli, SubtreesGoWithTheirLinesListedAndDanglingPointersCounted) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kSourced);
    CliRun run = RunCli({"-q", "--subtree", "0 SOUR", "--subtree=_apid", "--removed", dir.File("weg.txt"),
                         dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        ReadFile(dir.File("uit.ged")),
        "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Jan\r\n1 SOUR @S1@\r\n2 PAGE p. 3\r\n2 DATA\r\n1 NOTE zie @S2@\r\n"
        "0 TRLR\r\n");
    // Sorted by line number and not by option, although two different options removed these lines.
    EXPECT_EQ(ReadFile(dir.File("weg.txt")),
              "6\t3 _APID 1,7::9\r\n9\t0 @S1@ SOUR\r\n10\t1 TITL Boek\r\n11\t0 @S2@ SOUR\r\n");
    // The two lines are 4 and 8, so a reference in the middle of a text counts as a pointer too.
    EXPECT_EQ(run.err, "wiedhaak-cli: 2 regels verwijzen nog naar een verwijderd record (@S1@, @S2@)\n");

    // A dash after --removed sends the list to standard output, which is free here because the
    // result goes to a file.
    CliRun toStdout =
        RunCli({"-q", "--subtree", "_APID", "--removed", "-", dir.File("in.ged"), dir.File("uit2.ged")});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, "6\t3 _APID 1,7::9\r\n");
    // Removing _APID takes no level-0 record, so no pointer is left dangling and there is nothing
    // to warn about.
    EXPECT_EQ(toStdout.err, "");
}

// A dry run writes no file (nor the list of --removed), but shows the removed lines on standard output.
TEST(Cli, DryRunOfSubtreesListsTheRemovedLinesAndWritesNoOutput) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kSourced);
    CliRun run = RunCli({"-q", "--dry-run", "--subtree", "0 SOUR", "--removed", "-", dir.File("in.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The removed lines come first, with CR LF, and the counts follow with a plain LF. The counts
    // agree: 12 read - 3 removed = 9 written.
    EXPECT_EQ(run.out,
              "9\t0 @S1@ SOUR\r\n10\t1 TITL Boek\r\n11\t0 @S2@ SOUR\r\n"
              "regels gelezen:     12\nregels geschreven:  9\nregels verwijderd:  3\n");
    // The same dry run with a file name after --removed: the name is accepted, but the file may
    // not be created.
    CliRun toFile = RunCli(
        {"-q", "--dry-run", "--subtree", "0 SOUR", "--removed", dir.File("weg.txt"), dir.File("in.ged")});
    EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "weg.txt"));
    // Even with -q, a dry run names the records that would go.
    EXPECT_NE(run.err.find("2 record(s) verwijderd (@S1@, @S2@)"), std::string::npos) << run.err;
}

// In a dry run the output name may be given or left out. If given, it is not created.
TEST(Cli, DryRunWritesNothingAndTellsTheCounts) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    CliRun run = RunCli({"-q", "--dry-run", "--line", "1 SEX M", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "regels gelezen:     11\nregels geschreven:  9\nregels verwijderd:  2\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "uit.ged"));
    CliRun withoutOutput = RunCli({"-q", "--dry-run", "--tree", "1 NOTE", dir.File("in.ged")});
    EXPECT_EQ(withoutOutput.exitCode, 0) << withoutOutput.err;
    EXPECT_EQ(withoutOutput.out, "regels gelezen:     11\nregels geschreven:  9\nregels verwijderd:  2\n");
}

TEST(Cli, ListTagsShowsTheFileAndItsTags) {
    TempDir dir;
    // The byte-order mark is a separate literal because a hexadecimal escape takes in as many
    // digits as follow; the "0" of "0 HEAD" would otherwise become part of \xBF.
    WriteFile(dir.File("in.ged"),
              "\xEF\xBB\xBF"
              "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 _UID 1\r\n1 _UID 2\r\n0 TRLR\r\n");
    CliRun run = RunCli({"--list-tags", dir.File("in.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The 66 bytes include the mark: 3 + 8 + 14 + 13 + 10 + 10 + 8. A record's own reference is
    // shown as "@..@", which lets records of one kind be counted together.
    for (const char* line :
         {"Grootte:          66 bytes\n", "Regels:           6\n", "Regeleinden:      CR LF\n",
          "Byte-order mark:  UTF-8\n", "1 CHAR:           UTF-8\n", "niveau  tag              regels\n",
          "0       @..@ INDI             1\n", "1       _UID                  2\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
    }
    // Tags are listed by level: TRLR is last in the file but is at level 0, so it must come before
    // _UID at level 1.
    EXPECT_LT(run.out.find("0       TRLR"), run.out.find("1       _UID"));
}

// A line of 52,428,800 bytes without a line end. Any fixed limit on line length below that would
// cut or split it.
TEST(Cli, FiftyMegabyteLineComesThroughWhole) {
    TempDir dir;
    std::string line(50 * 1024 * 1024, 'x');
    WriteFile(dir.File("in.ged"), "0 HEAD\n" + line);
    CliRun run = RunCli({"-q", "--tree", "1 NOTE", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string output = ReadFile(dir.File("uit.ged"));
    // The 8 is "0 HEAD" with its CR LF and the 2 is the CR LF added to the long line.
    EXPECT_EQ(output.size(), 8 + line.size() + 2);
    // EXPECT_TRUE with a comparison, because EXPECT_EQ would print both strings of 50 MB on a
    // failure.
    EXPECT_TRUE(output == "0 HEAD\r\n" + line + "\r\n");
}

// Output to standard output that cannot be written (a full disk) is an input/output error, not a success with
// the output lost.
TEST(Cli, FullStandardOutputFailsEveryCommand) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    // Covers the different kinds of text that go to standard output: help, version, tag list,
    // dry-run counts and the filtered file itself.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"--version"},
                                                 {"--list-tags", dir.File("in.ged")},
                                                 {"--dry-run", "-q", "--line", "x", dir.File("in.ged")},
                                                 {"--line", "x", dir.File("in.ged"), "-"}}) {
        // Standard output goes straight to the device and is not captured, so run.out is empty and
        // only the exit code and standard error can be checked.
        CliRun run = RunCli(args, "/dev/null", "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << args[0] << ": " << run.err;
    }
}

// A run that fails or is ended midway leaves an existing output as it was and no temporary file beside it;
// one that succeeds replaces the output whole, with the permissions it had.
TEST(Cli, OutputIsReplacedOnlyByACompleteRun) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    WriteFile(dir.File("uit.ged"), "vorige inhoud\n");
    // Owner may read and write, group may read. A newly created file would not get these rights by
    // chance under the usual settings, so finding them later shows that they were carried over.
    std::filesystem::permissions(dir.Path() / "uit.ged", std::filesystem::perms(0640));
    // Lists what is in the folder now. The names are sorted because a directory gives them in no
    // fixed order, and the result is compared with a sorted list.
    auto onlyFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> twoFiles{"in.ged", "uit.ged"};

    // Each of the three ends a process by default, but a program can act on SIGTERM and SIGINT
    // first, and never on SIGKILL.
    for (int signal : {SIGKILL, SIGTERM, SIGINT}) {
        // The child is started by hand because RunCli waits for the program to end, and this test
        // has to interrupt it while it runs.
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        // As long as the parent keeps its end of the pipe open, the child sees no end of input and
        // cannot finish.
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::close(input[1]);
            // Keeps the child's progress text out of the test's own output.
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::execl(WIEDHAAK_CLI_PATH, WIEDHAAK_CLI_PATH, "--line", "x", "-", dir.File("uit.ged").c_str(),
                    nullptr);
            ::_exit(127);
        }
        ::close(input[0]);
        // 100,000 lines of 13 bytes, or 1,300,000 bytes. That is more than a Linux pipe holds by
        // default, so the write below returns only after the child has read a good part and is
        // well under way.
        std::string lines;
        for (int i = 0; i < 100000; ++i) {
            lines += "1 NOTE regel\n";
        }
        ASSERT_EQ(::write(input[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        // Killed while it waits for the rest of its input.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(input[1]);
        // The program must really end by the signal. Cleaning up and then leaving with an ordinary
        // exit code would fail here.
        EXPECT_TRUE(WIFSIGNALED(status)) << signal;
        // Shows that the new contents are not written into uit.ged itself while the run is still
        // going.
        EXPECT_EQ(ReadFile(dir.File("uit.ged")), "vorige inhoud\n") << signal;
        // After SIGKILL the program has no chance to clean up, so a leftover temporary file is
        // accepted only then.
        if (signal != SIGKILL) {
            EXPECT_EQ(onlyFiles(), twoFiles) << signal;
        }
        // Removes such a leftover, so that the next round and the final check of the folder begin
        // with two files again.
        for (const std::string& name : onlyFiles()) {
            if (name != "in.ged" && name != "uit.ged") {
                std::filesystem::remove(dir.Path() / name);
            }
        }
    }

    CliRun done = RunCli({"-q", "--tree", "1 NOTE", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(ReadFile(dir.File("uit.ged")).substr(0, 8), "0 HEAD\r\n");
    // The mask keeps only the permission bits. The replaced file must still have 0640, not the
    // rights of a temporary file.
    EXPECT_EQ(std::filesystem::status(dir.Path() / "uit.ged").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    // A successful run may not leave its temporary file behind either.
    EXPECT_EQ(onlyFiles(), twoFiles);

    // Through a symbolic link the file it names is replaced; the link stays a link.
    std::filesystem::create_symlink(dir.Path() / "uit.ged", dir.Path() / "link.ged");
    // Removes the HEAD line on purpose, so that the result begins differently from the one of the
    // run before.
    CliRun viaLink = RunCli({"-q", "--line", "0 HEAD", dir.File("in.ged"), dir.File("link.ged")});
    EXPECT_EQ(viaLink.exitCode, 0) << viaLink.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.ged"));
    // The text is read through the real name, not the link. Its first 9 characters are now of the
    // CHAR line, so this run's output reached the file behind the link.
    EXPECT_EQ(ReadFile(dir.File("uit.ged")).substr(0, 9), "1 CHAR AN");
}

// A Ctrl-Z in the middle of a file would end the input there and lose the rest: the run is refused, with
// the line and the bytes that follow, and nothing is written.
TEST(Cli, CtrlZBeforeDataIsRefused) {
    TempDir dir;
    // The literal is split after \x1A because the "0" that follows is a hexadecimal digit and
    // would be read as part of the escape.
    WriteFile(dir.File("in.ged"),
              "0 HEAD\n1 NOTE a\n\x1A"
              "0 @I1@ INDI\n0 TRLR\n");
    CliRun run = RunCli({"-q", "--tree", "1 NOTE", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 2);
    // The lines before the Ctrl-Z were fine, but an output with only those would look complete, so
    // there must be none at all.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "uit.ged"));
    EXPECT_EQ(run.LastErrLine(),
              "wiedhaak-cli: " + dir.File("in.ged") +
                  ", regel 3: een Ctrl-Z (het einde-bestandsteken van DOS) midden in het bestand; daarna volgen "
                  "nog 19 bytes die anders verloren zouden gaan (haal de Ctrl-Z weg als de rest erbij hoort); er "
                  "is niets geschreven");
}

}  // namespace
}  // namespace wiedhaak
