// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliProgram.h"

#include "Census.h"
#include "CharsetDecoding.h"
#include "CliOptions.h"
#include "CliHooks.h"
#include "CliRecordRuns.h"
#include "ConsoleText.h"
#include "FileError.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "GedcomLine.h"
#include "InterruptCleanup.h"
#include "LineFilter.h"
#include "MentionScan.h"
#include "RegistryFile.h"
#include "RegistryStore.h"
#include "RunChecks.h"
#include "StatusTexts.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {

namespace {

constexpr const char* kProgramName = "wiedhaak-cli";

}  // namespace

void PrintError(const std::string& message) {
    PrintText(stderr, "%s: %s\n", kProgramName, message.c_str());
}

namespace {

constexpr const char* kLicenceText =
    "Licentie GPLv3+: GNU GPL versie 3 of later <https://gnu.org/licenses/gpl.html>.\n"
    "Dit is vrije software: u mag het wijzigen en verder verspreiden.\n"
    "Er is GEEN GARANTIE, voor zover de wet dit toestaat.\n";
constexpr const char* kStandardInputName = "standaardinvoer";
constexpr const char* kStandardOutputName = "standaarduitvoer";

constexpr const char* kHelpText =
    "Gebruik: wiedhaak-cli --line TEKST [--line TEKST ...] INVOER UITVOER\n"
    "         wiedhaak-cli --tree TAG [--tree TAG ...] INVOER UITVOER\n"
    "         wiedhaak-cli --subtree TAG [--subtree TAG ...] INVOER UITVOER\n"
    "         wiedhaak-cli [--living[=JAREN] [--public VERWIJZING ...]] [--private]\n"
    "                      [--record TEKST ...] [--ancestors VERWIJZING ...]\n"
    "                      [--descendants VERWIJZING ...] [--generations N]\n"
    "                      [--keep-links] [--subtree TAG ...] [--prune-pointers]\n"
    "                      [--report BESTAND] INVOER UITVOER\n"
    "         wiedhaak-cli --dry-run --line TEKST|--tree TAG|--subtree TAG INVOER [UITVOER]\n"
    "         wiedhaak-cli --list-tags INVOER\n"
    "\n"
    "Verwijdert gegevens uit een GEDCOM-bestand en kopieert alle andere regels ongewijzigd.\n"
    "\n"
    "  --line TEKST  alleen deze Tag: laat elke regel weg die, zonder spaties vooraan en\n"
    "                achteraan, gelijk is aan TEKST (a-z en A-Z gelden als gelijk);\n"
    "                lege regels gaan ook weg\n"
    "  --tree TAG    Tag met tree: laat elke regel weg die begint met TAG (niveau en tag),\n"
    "                met de regels eronder tot de volgende regel van niveau 0 of 1\n"
    "  --subtree TAG deelboom: laat elke regel weg met dit niveau en deze tag (\"3 _APID\"),\n"
    "                of deze tag op elk niveau (\"_APID\"), met de regels eronder tot de\n"
    "                volgende regel van hetzelfde of een lager niveau\n"
    "                --line, --tree of --subtree mag vaker: een regel gaat weg als een van\n"
    "                de teksten past (niet twee soorten samen)\n"
    "  --record TEKST\n"
    "                laat hele records weg (een regel van niveau 0 met alle regels tot de\n"
    "                volgende): het record met deze verwijzing (\"@I12@\"), of elk record\n"
    "                met een regel gelijk aan TEKST (\"1 RESN confidential\"); mag vaker\n"
    "  --living[=JAREN]\n"
    "                laat de personen weg die nog in leven kunnen zijn (de regel van\n"
    "                webtrees, met JAREN als langste leven, standaard 120)\n"
    "  --public VERWIJZING\n"
    "                met --living blijft deze persoon (\"@I12@\") staan, ook als hij nog in\n"
    "                leven kan zijn: hij mag gepubliceerd worden; --record en --private\n"
    "                nemen hem wel weg; mag vaker\n"
    "  --private     laat weg wat het bestand zelf als privé markeert (RESN confidential of\n"
    "                privacy): op niveau 1 het hele record, dieper het gegeven erboven\n"
    "                (\"1 BIRT\" met \"2 RESN privacy\") met de regels eronder\n"
    "  --ancestors VERWIJZING\n"
    "                deelt een tak: deze persoon (\"@I12@\") met zijn voorouders (HUSB en\n"
    "                WIFE van elk gezin met iemand van de tak als CHIL); alle andere\n"
    "                personen gaan weg; mag vaker\n"
    "  --descendants VERWIJZING\n"
    "                deze persoon met zijn nakomelingen (CHIL van elk gezin met iemand van\n"
    "                de tak als HUSB of WIFE) en hun partners; mag vaker en samen met\n"
    "                --ancestors, en de tak is dan alles samen\n"
    "  --generations N\n"
    "                hoogstens N stappen vanaf elke persoon van --ancestors en --descendants\n"
    "                (1: de ouders, of de kinderen en hun partners)\n"
    "  --keep-links  personen en gezinnen die weggaan blijven staan als plaatshouder: alleen\n"
    "                de regel van niveau 0 en de koppelingen (FAMC, FAMS, HUSB, WIFE, CHIL)\n"
    "                Met --record, --living, --private en een tak gaan ook weg: de regels die\n"
    "                naar een weggelaten record verwijzen (\"1 FAMS @F3@\"), met de regels\n"
    "                eronder; van een gezin dat een lid verliest alles behalve de koppelingen\n"
    "                (van een lid dat alleen buiten de tak viel: alleen zijn koppeling; met\n"
    "                minder dan twee over het hele gezin); notities, bronnen, media en andere\n"
    "                records die alleen nog door weggelaten regels gebruikt werden.\n"
    "                --subtree mag erbij, --line en --tree niet\n"
    "  --prune-pointers\n"
    "                met --subtree van records van niveau 0: ook de verwijzingen ernaar weg\n"
    "  --removed BESTAND\n"
    "                schrijft de weggelaten regels in BESTAND (UTF-8), elk met zijn\n"
    "                regelnummer en een tab ervoor; - schrijft ze naar de standaarduitvoer\n"
    "  --report BESTAND\n"
    "                schrijft bij --record, --living, --private of een tak een tabel (CSV\n"
    "                voor een rekenblad) van elk record dat wegging, plaatshouder werd of\n"
    "                tot zijn koppelingen werd ingekort, van elke persoon die als overleden\n"
    "                bleef, met de reden en de grond, en van elke regel die blijft en de\n"
    "                naam noemt van iemand die wegging\n"
    "  --dry-run     schrijft niets en toont hoeveel regels een run zou lezen, schrijven\n"
    "                en weglaten; --report schrijft wel\n"
    "  --list-tags   telt de regels per niveau en tag, met de grootte, de regeleinden,\n"
    "                de byte-order mark en de opgegeven 1 CHAR van het bestand\n"
    "  -q, --quiet   geen voortgang en geen tellingen op stderr\n"
    "  -h, --help    deze hulp\n"
    "  --version     het versienummer, de auteursrechten en de licentie\n"
    "\n"
    "Instellingen (de registry van het programma):\n"
    "  --export-registry [SLEUTEL]  toont de opgeslagen instellingen als .reg-tekst\n"
    "                               (alles, of alleen SLEUTEL met wat eronder valt)\n"
    "  --import-registry BESTAND    leest een .reg-bestand in de instellingen in\n"
    "\n"
    "Een INVOER - leest de standaardinvoer, een UITVOER - schrijft naar de standaarduitvoer.\n"
    "Elke geschreven regel eindigt op CR LF. UTF-16 en een byte-order mark blijven zoals ze\n"
    "waren. --line=TEKST, --tree=TAG en --subtree=TAG mogen ook, voor een tekst die met -\n"
    "begint. Na het weglaten van records van niveau 0 meldt het programma hoeveel regels er\n"
    "nog naar verwijzen.\n"
    "\n"
    "Voorbeelden:\n"
    "  wiedhaak-cli --line \"1 SEX M\" stamboom.ged zonder-geslacht.ged\n"
    "  wiedhaak-cli --tree \"1 _UID\" stamboom.ged zonder-uid.ged\n"
    "  wiedhaak-cli --tree \"1 _UID\" --tree \"1 NOTE\" stamboom.ged zonder-uid-en-notities.ged\n"
    "  wiedhaak-cli --subtree _APID --removed weg.txt stamboom.ged zonder-apid.ged\n"
    "  wiedhaak-cli --living --private stamboom.ged openbaar.ged\n"
    "  wiedhaak-cli --living --private --subtree _UID stamboom.ged voor-de-website.ged\n"
    "  wiedhaak-cli --descendants @I1@ --living --private stamboom.ged tak-opa.ged\n"
    "  wiedhaak-cli --list-tags stamboom.ged\n"
    "\n"
    "Afsluitcode: 0 gelukt, 1 lees- of schrijffout, 2 verkeerd gebruik of bestanden afgekeurd.\n";

// Shows the counts on a terminal while the run goes on, and the panel texts at the end.
class CliProgress final : public RunObserver {
public:
    CliProgress(bool quiet, bool terminal) : quiet_(quiet), live_(!quiet && terminal) {}

    void OnProgress(const RunCounters& shown) override {
        if (!live_) {
            return;
        }
        auto now = std::chrono::steady_clock::now();
        if (now - lastShown_ < std::chrono::milliseconds(250)) {
            return;
        }
        lastShown_ = now;
        PrintText(stderr, "\r%s\t%s\x1b[K", LinesReadPanel(shown.linesRead).c_str(),
                  LinesWrittenPanel(shown.linesWritten).c_str());
        std::fflush(stderr);
        shownLive_ = true;
    }

    void OnRunEnding(const RunCounters& shown) override { final_ = shown; }
    void OnRunFinished(std::uint32_t elapsedMs) override { elapsedMs_ = elapsedMs; }

    // The three panel texts, separated by tabs, as the last line on stderr.
    void ShowPanels() {
        if (quiet_) {
            return;
        }
        if (shownLive_) {
            WriteText(stderr, "\r\x1b[K");
        }
        std::string elapsed = elapsedMs_ ? ElapsedText(*elapsedMs_) : std::string(kIdleElapsed);
        PrintText(stderr, "%s\t%s\t%s\n", LinesReadPanel(final_.linesRead).c_str(), elapsed.c_str(),
                  LinesWrittenPanel(final_.linesWritten).c_str());
    }

private:
    bool quiet_;
    bool live_;
    bool shownLive_ = false;
    std::chrono::steady_clock::time_point lastShown_ = std::chrono::steady_clock::now();
    RunCounters final_;
    std::optional<std::uint32_t> elapsedMs_;
};

// A refused check's message, naming the file it is about: the messages of the desktop program are written
// for the names it shows beside them.
std::string RefusalMessage(CheckFailure failure, const std::string& input, const std::string& output) {
    std::string message = CheckMessage(failure);
    std::string detail;
    if (failure == CheckFailure::NoInputFile) {
        std::error_code ignored;
        detail = input + (std::filesystem::is_directory(input, ignored) ? " is een map" : " bestaat niet");
    } else if (failure == CheckFailure::SameFile) {
        detail = input + " en " + output + " zijn hetzelfde bestand";
    }
    if (detail.empty()) {
        return message;
    }
    if (message.back() == '.') {
        message.pop_back();
    }
    return message + ": " + detail;
}

// The input of a command that writes no file: a file that exists, or standard input.
bool CheckInputOnly(const std::string& input) {
    if (input != kStandardStreamName && !FileExists(input)) {
        PrintError(RefusalMessage(CheckFailure::NoInputFile, input, {}));
        return false;
    }
    return true;
}

// The output of a run written first into a temporary file beside it, which replaces the output only when
// the run succeeded; otherwise, and when the program is interrupted, the temporary file is removed.
class ReplacedOutput {
public:
    explicit ReplacedOutput(TemporaryOutput temporary)
        : temporary_(std::move(temporary)), interruptSlot_(RemoveOnInterrupt(temporary_.name)) {}
    ReplacedOutput(const ReplacedOutput&) = delete;
    ReplacedOutput& operator=(const ReplacedOutput&) = delete;
    ~ReplacedOutput() {
        if (!committed_) {
            temporary_.file.reset();
            RemoveFile(temporary_.name);
        }
        ForgetOnInterrupt(interruptSlot_);
    }

    std::unique_ptr<OutputFile> TakeFile() { return std::move(temporary_.file); }
    void Commit() {
        ReplaceOutputFile(temporary_.name, temporary_.target);
        committed_ = true;
    }

private:
    TemporaryOutput temporary_;
    int interruptSlot_;
    bool committed_ = false;
};

// The lines a run leaves out, written as "number<TAB>text" lines in UTF-8, each ended by CR LF: the text
// read in the input's charset (a UTF-16 file's lines come in UTF-8 already).
class RemovedLinesFile final : public RemovedLines {
public:
    RemovedLinesFile(std::unique_ptr<OutputFile> file, Charset charset)
        : writer_(std::move(file)), charset_(charset) {}

    void Removed(std::uint64_t lineNumber, std::string_view text, bool more) override {
        if (!continuing_) {
            writer_.WriteLinePart(std::to_string(lineNumber) + '\t');
        }
        if (charset_ != Charset::Utf8) {
            decoded_ = DecodedText(text, charset_);
            text = decoded_;
        }
        if (more) {
            writer_.WriteLinePart(text);
        } else {
            writer_.WriteLine(text);
        }
        continuing_ = more;
    }

    void Close() { writer_.Close(); }

private:
    LineWriter writer_;
    Charset charset_;
    std::string decoded_;
    bool continuing_ = false;
};

// The charset of the input's texts, by its byte-order mark and the CHAR line of its header (read up to the
// header's end); standard input, which cannot be read twice, as a file without a CHAR line.
Charset CharsetOfInput(const std::string& input) {
    if (input == kStandardStreamName) {
        return Charset::Unknown;
    }
    LineReader reader(OpenInputFile(input));
    const DetectedEncoding encoding = reader.DetectEncoding();
    if (encoding.encoding != TextEncoding::Bytes) {
        return CharsetOf(encoding, {});
    }
    std::string declared;
    for (int records = 0; !reader.AtEnd() && records < 2;) {
        const std::string_view line = reader.ReadLine();
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        if (level == 0u) {
            ++records;
        } else if (level == 1u && records == 1 && EqualsUpperCased(TagOfLine(line, at), "CHAR")) {
            declared = std::string(Trimmed(line.substr(std::min(at + 1, line.size()))));
            break;
        }
    }
    reader.Close();
    return CharsetOf(encoding, declared);
}

// Where --removed writes: into a temporary file beside it that replaces it when the run succeeded, as the
// output; standard output; or a device or pipe directly.
struct RemovedOutput {
    std::optional<ReplacedOutput> replaced;
    std::optional<RemovedLinesFile> lines;
};

std::unique_ptr<InputFile> OpenInput(const std::string& input) {
    std::unique_ptr<InputFile> file =
        input == kStandardStreamName ? StandardInput(kStandardInputName) : OpenInputFile(input);
    return HookedInput(std::move(file));
}

int Filter(const CliOptions& options) {
    const bool fromStdin = options.input == kStandardStreamName;
    const bool toStdout = options.output == kStandardStreamName;
    if (options.dryRun) {
        if (!CheckInputOnly(options.input)) {
            return kExitUsage;
        }
    } else if (auto failure = CheckFileNames(options.input, options.output, {fromStdin, toStdout})) {
        PrintError(RefusalMessage(*failure, options.input, options.output));
        return kExitUsage;
    }

    // A dry run writes no file but its report; the removed lines may still be shown on standard output.
    const std::string removedName =
        options.dryRun && options.removedFile != kStandardStreamName ? std::string() : options.removedFile;
    const bool removedToStdout = removedName == kStandardStreamName;
    if (removedToStdout && !fromStdin &&
        SameRegularFile(IdentifyFile(options.input), IdentifyStandardStream(StandardStream::Output))) {
        PrintError("--removed -: de standaarduitvoer is de invoer " + options.input +
                   " (met >> erachter?); er is niets geschreven");
        return kExitUsage;
    }
    if (!removedName.empty() && !removedToStdout &&
        (NamesDenoteOneFile(options.input, removedName) ||
         (!options.output.empty() && !toStdout && NamesDenoteOneFile(options.output, removedName)))) {
        PrintError("--removed " + removedName + " is hetzelfde bestand als de " +
                   (NamesDenoteOneFile(options.input, removedName) ? "invoer" : "uitvoer"));
        return kExitUsage;
    }

    const std::string& reportName = options.reportFile;
    if (!reportName.empty()) {
        const char* same =
            NamesDenoteOneFile(options.input, reportName) ? "de invoer"
            : !options.output.empty() && !toStdout && NamesDenoteOneFile(options.output, reportName)
                ? "de uitvoer"
            : !removedName.empty() && !removedToStdout && NamesDenoteOneFile(removedName, reportName)
                ? "het bestand van --removed"
                : nullptr;
        if (same) {
            PrintError("--report " + reportName + " is hetzelfde bestand als " + same);
            return kExitUsage;
        }
    }

    CliProgress progress(options.quiet, !CapturedText::Active() && StandardErrorIsTerminal());
    try {
        // The input is opened first, so that an input that cannot be read leaves the output untouched.
        LineReader input(OpenInput(options.input));
        // Whole records are decided by a first reading of the input, before anything is created; the run
        // is the second.
        std::optional<RecordPlanner> plan;
        if (options.PlansRecords()) {
            plan.emplace(RecordRulesOf(options));
            LineReader firstReading(OpenInput(options.input));
            const std::optional<EndOfInputMark> endMark = PlanRecords(*plan, firstReading);
            if (RefuseUnreadableInput(*plan, endMark, options) || RefuseIndividualsNotFound(*plan, options)) {
                return kExitUsage;
            }
        }
        std::optional<ReplacedOutput> replaced;
        if (!options.dryRun && !toStdout) {
            if (auto temporary = CreateTemporaryOutput(options.output)) {
                replaced.emplace(std::move(*temporary));
            }
        }
        RemovedOutput removed;
        const Charset removedCharset = removedName.empty() ? Charset::Utf8 : CharsetOfInput(options.input);
        if (removedToStdout) {
            removed.lines.emplace(StandardOutput(kStandardOutputName), removedCharset);
        } else if (!removedName.empty()) {
            if (auto temporary = CreateTemporaryOutput(removedName)) {
                removed.replaced.emplace(std::move(*temporary));
                removed.lines.emplace(removed.replaced->TakeFile(), removedCharset);
            } else {
                removed.lines.emplace(CreateOutputFile(removedName), removedCharset);
            }
        }
        // The report's rows of the decisions are written while the run goes on; the names it finds follow.
        std::optional<ReplacedOutput> report;
        std::optional<LineWriter> reportLines;
        std::optional<MentionScan> mentions;
        if (!reportName.empty()) {
            if (auto temporary = CreateTemporaryOutput(reportName)) {
                report.emplace(std::move(*temporary));
                reportLines.emplace(report->TakeFile());
            } else {
                reportLines.emplace(CreateOutputFile(reportName));
            }
            mentions.emplace(plan->NamesOfRemoved().names);
        }
        LineWriter output(options.dryRun ? DiscardingOutput(options.output)
                          : toStdout     ? StandardOutput(kStandardOutputName)
                          : replaced     ? replaced->TakeFile()
                                         : CreateOutputFile(options.output));
        RunResult result;
        try {
            if (reportLines) {
                plan->StartDecisionRows(*reportLines);
            }
            result = RunLineFilter(options.mode, options.texts, input, output, SystemTickClock(), progress,
                                   removed.lines ? &*removed.lines : nullptr, plan ? &*plan : nullptr,
                                   mentions ? &*mentions : nullptr);
            if (removed.lines) {
                removed.lines->Close();
            }
            if (reportLines) {
                plan->FinishDecisionRows();
                plan->WriteMentionRows(*reportLines, mentions->Finish());
                reportLines->Close();
            }
        } catch (...) {
            // The rows are written into the report, which goes with this block.
            if (reportLines) {
                try {
                    plan->FinishDecisionRows();
                } catch (...) {
                }
            }
            progress.ShowPanels();
            throw;
        }
        progress.ShowPanels();
        if (result.endMark && result.endMark->dataFollows) {
            // The files not replaced are removed as those of a failed run.
            PrintError(DataAfterEndMarkText(options.input, *result.endMark) +
                       (toStdout || removedToStdout ? "; wat naar de standaarduitvoer ging, is onvolledig"
                                                    : "; er is niets geschreven"));
            return kExitUsage;
        }
        // The output first: where it cannot be replaced, the report and the list of removed lines are left
        // as they were too, so that they never tell of a run whose output is not there.
        if (replaced) {
            replaced->Commit();
        }
        if (report) {
            report->Commit();
        }
        if (removed.replaced) {
            removed.replaced->Commit();
        }
        if (result.endMark) {
            PrintError(EndOfInputMarkText(result.endMark->line, result.endMark->bytesNotRead));
        }
        if (plan && !options.quiet) {
            ReportRecordPlan(*plan, result, options);
        }
        if (mentions) {
            if (const std::uint64_t lines = LinesWithMentions(mentions->Finish().Found()); lines > 0) {
                PrintError("let op: " + std::to_string(lines) +
                           (lines == 1 ? " regel die blijft noemt" : " regels die blijven noemen") +
                           " iemand die wegging; zie --report");
            }
        }
        if (!result.removedRecords.empty() && !options.prunePointers) {
            ReportDanglingPointers(result.removedRecords, options, toStdout);
        }
        if (const std::vector<std::string> taken = LevelZeroLinesTaken(options, result); !taken.empty()) {
            ReportDanglingPointers(taken, options, toStdout);
        }
        if (options.dryRun) {
            const RunCounters& counts = result.counters;
            PrintText(stdout,
                      "regels gelezen:     %llu\nregels geschreven:  %llu\nregels verwijderd:  %llu\n",
                      static_cast<unsigned long long>(counts.linesRead),
                      static_cast<unsigned long long>(counts.linesWritten),
                      static_cast<unsigned long long>(counts.linesRead - counts.linesWritten));
        }
    } catch (const FileError& error) {
        PrintError(error.what());
        return kExitFileError;
    } catch (const std::bad_alloc&) {
        PrintError("onvoldoende geheugen voor een regel van deze lengte");
        return kExitFileError;
    }
    return kExitSuccess;
}

const char* EncodingName(DetectedEncoding encoding) {
    switch (encoding.encoding) {
        case TextEncoding::Utf8WithMark:
            return "UTF-8";
        case TextEncoding::Utf16LE:
            return encoding.mark ? "UTF-16LE" : "geen (UTF-16LE zonder mark)";
        case TextEncoding::Utf16BE:
            return encoding.mark ? "UTF-16BE" : "geen (UTF-16BE zonder mark)";
        case TextEncoding::Bytes:
            break;
    }
    return "geen";
}

std::string BreakStyle(const Census& census) {
    const std::pair<const char*, std::uint64_t> kinds[] = {
        {"LF", census.lfBreaks}, {"CR LF", census.crLfBreaks}, {"CR", census.crBreaks}};
    std::string used;
    int present = 0;
    for (const auto& [name, count] : kinds) {
        if (count > 0) {
            used += (present++ > 0 ? ", " : "") + std::string(name) + " " + std::to_string(count);
        }
    }
    if (present == 0) {
        return "geen";
    }
    if (present == 1) {
        return used.substr(0, used.rfind(' '));
    }
    return "gemengd (" + used + ")";
}

int ListTags(const CliOptions& options) {
    if (!CheckInputOnly(options.input)) {
        return kExitUsage;
    }
    Census census;
    try {
        LineReader input(OpenInput(options.input));
        census = TakeCensus(input);
        input.Close();
    } catch (const FileError& error) {
        PrintError(error.what());
        return kExitFileError;
    } catch (const std::bad_alloc&) {
        PrintError("onvoldoende geheugen");
        return kExitFileError;
    }
    auto size = options.input == kStandardStreamName ? std::nullopt : FileSize(options.input);
    PrintText(stdout, "Bestand:          %s\n",
              options.input == kStandardStreamName ? kStandardInputName : options.input.c_str());
    PrintText(stdout, "Grootte:          %s\n",
              size ? (std::to_string(*size) + " bytes").c_str() : "onbekend");
    PrintText(stdout, "Regels:           %llu\n", static_cast<unsigned long long>(census.lines));
    PrintText(stdout, "Regeleinden:      %s\n", BreakStyle(census).c_str());
    PrintText(stdout, "Byte-order mark:  %s\n", EncodingName(census.encoding));
    PrintText(stdout, "1 CHAR:           %s\n\n",
              census.declaredCharset.empty() ? "(niet opgegeven)" : census.declaredCharset.c_str());
    std::size_t levelWidth = 6;
    std::size_t tagWidth = 3;
    for (const CensusEntry& entry : census.entries) {
        levelWidth = std::max(levelWidth, entry.level.size());
        tagWidth = std::max(tagWidth, entry.tag.size());
    }
    const int lw = static_cast<int>(levelWidth);
    const int tw = static_cast<int>(tagWidth);
    PrintText(stdout, "%-*s  %-*s  %12s\n", lw, "niveau", tw, "tag", "regels");
    for (const CensusEntry& entry : census.entries) {
        PrintText(stdout, "%-*s  %-*s  %12llu\n", lw, entry.level.c_str(), tw, entry.tag.c_str(),
                  static_cast<unsigned long long>(entry.lines));
    }
    if (census.otherLines > 0) {
        PrintText(stdout, "%-*s  %-*s  %12llu\n", lw, "overige", tw, "",
                  static_cast<unsigned long long>(census.otherLines));
        PrintText(stdout,
                  "\nMeer dan %zu verschillende niveaus en tags: de regels van alle volgende staan samen "
                  "onder \"overige\".\n",
                  kCensusMaxKeys);
    }
    return kExitSuccess;
}

int ExportRegistryCommand(const std::string& keyName) {
    auto path = KeyPathBelowRoot(keyName);
    if (!path) {
        PrintError("alleen sleutels onder HKEY_CURRENT_USER: " + keyName);
        return kExitUsage;
    }
    auto store = OpenRegistryStore();
    if (std::string problem = store->Problem(); !problem.empty()) {
        PrintError("de instellingen kunnen niet gelezen worden: " + problem);
        return kExitFileError;
    }
    auto text = ExportRegistry(*store, RegistryRoot::CurrentUser, *path);
    if (!text) {
        PrintError("de sleutel bestaat niet: " +
                   (keyName.empty() ? std::string("HKEY_CURRENT_USER") : keyName));
        return kExitFileError;
    }
    WriteText(stdout, *text);
    if (std::fflush(stdout) != 0) {
        PrintError(FileError(kStandardOutputName, FileOperation::Write,
                             std::error_code(errno, std::generic_category()))
                       .what());
        return kExitFileError;
    }
    return kExitSuccess;
}

int ImportRegistryCommand(const std::string& fileName) {
    std::string text;
    try {
        auto file =
            fileName == kStandardStreamName ? StandardInput(kStandardInputName) : OpenInputFile(fileName);
        char buffer[65536];
        while (std::size_t n = file->Read(buffer, sizeof buffer)) {
            if (text.size() + n > kRegistryFileSizeLimit) {
                PrintError(fileName + ": groter dan " + std::to_string(kRegistryFileSizeLimit >> 20) +
                           " MB; zo groot is geen registerbestand. Er is niets veranderd");
                return kExitUsage;
            }
            text.append(buffer, n);
        }
        file->Close();
    } catch (const FileError& error) {
        PrintError(error.what());
        return kExitFileError;
    }
    std::vector<RegistryChange> changes;
    try {
        changes = ParseRegistryFile(text);
    } catch (const RegistryFileError& error) {
        PrintError(fileName + ": " + error.what() + "; er is niets veranderd");
        return kExitUsage;
    }
    auto store = OpenRegistryStore();
    if (!store->Apply(RegistryRoot::CurrentUser, changes)) {
        std::string problem = store->Problem();
        PrintError("de instellingen konden niet worden geschreven" + (problem.empty() ? "" : ": " + problem) +
                   "; er is niets veranderd");
        return kExitFileError;
    }
    return kExitSuccess;
}

}  // namespace

namespace {

int RunAction(const CliOptions& options) {
    switch (options.action) {
        case CliAction::Help:
            WriteText(stdout, kHelpText);
            return kExitSuccess;
        case CliAction::Version:
            PrintText(stdout, "%s %s\n%s\n%s", kProgramName, WIEDHAAK_VERSION, WIEDHAAK_COPYRIGHT,
                      kLicenceText);
            return kExitSuccess;
        case CliAction::ExportRegistry:
            return ExportRegistryCommand(options.registryKey);
        case CliAction::ImportRegistry:
            return ImportRegistryCommand(options.registryFile);
        case CliAction::ListTags:
            return ListTags(options);
        case CliAction::Filter:
            break;
    }
    return Filter(options);
}

// Whatever was printed reached standard output: a full disk or a closed pipe shows only when the last of it
// is written out, and is then an input/output error like any other. A captured run printed nothing there,
// and leaves the process's standard output open.
bool StandardOutputWritten() {
    if (CapturedText::Active()) {
        return true;
    }
    errno = 0;
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    int error = FirstWriteError(stdout) != 0 ? FirstWriteError(stdout) : errno != 0 ? errno : EIO;
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        error = errno != 0 ? errno : EIO;
    }
    if (failed) {
        PrintError(FileError(kStandardOutputName, FileOperation::Write,
                             std::error_code(error, std::generic_category()))
                       .what());
    }
    return !failed;
}

}  // namespace

int RunCliProgram(const std::vector<std::string>& arguments) {
    CliOptions options;
    try {
        options = ParseCliArguments(arguments);
    } catch (const UsageError& error) {
        PrintError(error.what());
        PrintText(stderr, "Zie '%s --help'.\n", kProgramName);
        return kExitUsage;
    }
    int exitCode = RunAction(options);
    if (!StandardOutputWritten() && exitCode == kExitSuccess) {
        exitCode = kExitFileError;
    }
    return exitCode;
}

}  // namespace wiedhaak
