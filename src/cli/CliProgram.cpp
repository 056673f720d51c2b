// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliProgram.h"

#include "CliCommands.h"
#include "CliFiles.h"
#include "CliHelp.h"
#include "CliOptions.h"
#include "CliRecordRuns.h"
#include "ConsoleText.h"
#include "FileError.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "LimitError.h"
#include "LineFilter.h"
#include "MentionScan.h"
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

// Runs one command line from its arguments to an exit code. RunCliProgram parses the arguments,
// RunAction picks the command, and Filter does the removing: it refuses clashing file names, plans
// whole records in a first reading, opens the outputs, runs the line filter and then puts the
// finished files in place. That order matters, because a refusal has to come before any file is
// created, and replacements wait until the run has succeeded. CliProgress receives the run's
// counters and prints them on standard error. Standard output is flushed and closed last, so that
// a late write error can still change the exit code.
constexpr const char* kProgramName = "wiedhaak-cli";

}  // namespace

// The message is passed as an argument and not as the format, so a percent sign in a file name or
// a text of the user is printed as it is.
void PrintError(const std::string& message) {
    PrintText(stderr, "%s: %s\n", kProgramName, message.c_str());
}

namespace {

// Shows the counts on a terminal while the run goes on, and the panel texts at the end.
class CliProgress final : public RunObserver {
public:
    // Quiet wins over the terminal: live_ is true only when both allow it, so OnProgress needs to
    // test that one flag.
    CliProgress(bool quiet, bool terminal) : quiet_(quiet), live_(!quiet && terminal) {}

    void OnProgress(const RunCounters& shown) override {
        if (!live_) {
            return;
        }
        auto now = std::chrono::steady_clock::now();
        // At most one update per 250 ms. lastShown_ starts at construction, so calls at 100 and
        // 240 ms show nothing, one at 260 ms does, and the next comes no earlier than 510 ms. A
        // run shorter than that never draws the live line.
        if (now - lastShown_ < std::chrono::milliseconds(250)) {
            return;
        }
        lastShown_ = now;
        // The carriage return goes back to the start of the line and the escape sequence erases
        // what is left of a longer earlier text. No newline is written, so the next update
        // overwrites this one.
        PrintText(stderr, "\r%s\t%s\x1b[K", LinesReadPanel(shown.linesRead).c_str(),
                  LinesWrittenPanel(shown.linesWritten).c_str());
        std::fflush(stderr);
        // Remembered so that ShowPanels erases a live line only where one was drawn; otherwise no
        // escape sequences would reach a redirected standard error.
        shownLive_ = true;
    }

    // Kept apart from the live updates, which skip calls by time: the closing panels need the last
    // counters, not the last ones shown.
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
        // elapsedMs_ is still empty when the run threw before OnRunFinished; the idle text then
        // stands in for the time.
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
    // Empty until the run reports that it finished, which tells a run of 0 ms from one that never
    // got that far.
    std::optional<std::uint32_t> elapsedMs_;
};


int Filter(const CliOptions& options) {
    const bool fromStdin = options.input == kStandardStreamName;
    const bool toStdout = options.output == kStandardStreamName;
    // A dry run has its input checked alone, since its output may be left empty. A real run has
    // both names checked together, with the standard streams marked as such.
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
    // From here on removedName has three cases: empty for no list, the standard stream's name, or
    // a file. The tests below and the opening of the list rely on this.
    const bool removedToStdout = removedName == kStandardStreamName;
    // A shell's >> can make standard output the very file that is being read. The removed lines
    // would then be appended to the input during the run, so this is refused before anything is
    // opened.
    if (removedToStdout && !fromStdin &&
        SameRegularFile(IdentifyFile(options.input), IdentifyStandardStream(StandardStream::Output))) {
        PrintError("--removed -: de standaarduitvoer is de invoer " + options.input +
                   " (met >> erachter?); er is niets geschreven");
        return kExitUsage;
    }
    // Compared as files and not as strings, because two spellings can name one file. The output
    // takes part only when it is a named file; it can be empty in a dry run.
    if (!removedName.empty() && !removedToStdout &&
        (NamesDenoteOneFile(options.input, removedName) ||
         (!options.output.empty() && !toStdout && NamesDenoteOneFile(options.output, removedName)))) {
        PrintError("--removed " + removedName + " is hetzelfde bestand als de " +
                   (NamesDenoteOneFile(options.input, removedName) ? "invoer" : "uitvoer"));
        return kExitUsage;
    }

    const std::string& reportName = options.reportFile;
    if (!reportName.empty()) {
        // The first match in the order input, output, removed list gives the words for the
        // message; nullptr means that the report has a file of its own.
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

    // Captured text goes to a caller and not to a screen, so the live line is off then even if the
    // process has a terminal.
    CliProgress progress(options.quiet, !CapturedText::Active() && StandardErrorIsTerminal());
    try {
        // The input is opened first, so that an input that cannot be read leaves the output untouched.
        LineReader input(OpenInput(options.input));
        // Whole records are decided by a first reading of the input, before anything is created; the run
        // is the second.
        std::optional<RecordPlanner> plan;
        // The planner outlives this block because the run asks it for its decisions; the first
        // reader ends with the block, and the run reads through the one opened above.
        if (options.PlansRecords()) {
            plan.emplace(RecordRulesOf(options));
            LineReader firstReading(OpenInput(options.input));
            const std::optional<EndOfInputMark> endMark = PlanRecords(*plan, firstReading);
            // The second check runs only if the first refuses nothing, so missing individuals are
            // not reported for an input that could not be divided into records. Both returns come
            // before any output is created.
            if (RefuseUnreadableInput(*plan, endMark, options) || RefuseIndividualsNotFound(*plan, options)) {
                return kExitUsage;
            }
        }
        std::optional<ReplacedOutput> replaced;
        if (!options.dryRun && !toStdout) {
            // Without a temporary file, replaced stays empty and the output is opened under its
            // own name further down. The removed list and the report make the same choice.
            if (auto temporary = CreateTemporaryOutput(options.output)) {
                replaced.emplace(std::move(*temporary));
            }
        }
        RemovedOutput removed;
        // The list of removed lines takes the charset of the input its lines come from. Without a
        // list the value is not used, and the input is not examined for it.
        const Charset removedCharset = removedName.empty() ? Charset::Utf8 : CharsetOfInput(options.input);
        if (removedToStdout) {
            removed.lines.emplace(StandardOutput(kStandardOutputName), removedCharset);
        } else if (!removedName.empty()) {
            if (auto temporary = CreateTemporaryOutput(removedName)) {
                removed.replaced.emplace(std::move(*temporary));
                // The writer takes the open file, while removed.replaced stays behind to put it in
                // place with Commit after the run.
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
            // The names come from the finished plan, so a report requires that the records were
            // planned. The scan then looks for these names during the run.
            mentions.emplace(plan->NamesOfRemoved().names);
        }
        // The dry run is tested first, because it must write nothing whatever the output name
        // says. After it come standard output, the temporary file and, last, the named file
        // itself.
        LineWriter output(options.dryRun ? DiscardingOutput(options.output)
                          : toStdout     ? StandardOutput(kStandardOutputName)
                          : replaced     ? replaced->TakeFile()
                                         : CreateOutputFile(options.output));
        RunResult result;
        try {
            // The planner must know the report's writer before the run starts, since it writes its
            // rows while the records pass.
            if (reportLines) {
                plan->StartDecisionRows(*reportLines);
            }
            result = RunLineFilter(options.mode, options.texts, input, output, SystemTickClock(), progress,
                                   removed.lines ? &*removed.lines : nullptr, plan ? &*plan : nullptr,
                                   mentions ? &*mentions : nullptr);
            // Closed before any Commit, so that a failure in closing the list still leads to the
            // catch block while no file has been replaced.
            if (removed.lines) {
                removed.lines->Close();
            }
            if (reportLines) {
                // The decision rows are completed before the mention rows go to the same writer,
                // so the two kinds do not mix.
                plan->FinishDecisionRows();
                plan->WriteMentionRows(*reportLines, mentions->Finish());
                reportLines->Close();
            }
        } catch (...) {
            // The rows are written into the report, which goes with this block.
            if (reportLines) {
                // A second failure here is dropped, so that the exception which ended the run is
                // the one rethrown to the handlers below.
                try {
                    plan->FinishDecisionRows();
                } catch (...) {
                }
            }
            // Shown for a failed run as well, and before the rethrow: this clears the live line,
            // so the error message starts on a line of its own.
            progress.ShowPanels();
            throw;
        }
        progress.ShowPanels();
        // A planned run was already refused for this after its first reading; this test serves the
        // runs without a plan. It returns before the Commits, which leaves the files to be
        // replaced as they were.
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
        // Only a mark with nothing after it that counts as data gets here, so this is a notice and
        // the run still succeeds.
        if (result.endMark) {
            PrintError(EndOfInputMarkText(result.endMark->line, result.endMark->bytesNotRead));
        }
        if (plan && !options.quiet) {
            ReportRecordPlan(*plan, result, options);
        }
        if (mentions) {
            const MentionWatch& found = mentions->Finish();
            // Prints nothing for a count of 0. With 1 it says "1 regel die blijft noemt een
            // telefoonnummer; zie --report", with 2 the plural form. These warnings are printed
            // even when quiet is set.
            const auto warn = [](std::uint64_t lines, const char* what) {
                if (lines > 0) {
                    PrintError("let op: " + std::to_string(lines) +
                               (lines == 1 ? " regel die blijft noemt " : " regels die blijven noemen ") + what +
                               "; zie --report");
                }
            };
            warn(LinesWithMentions(found.Found()), "iemand die wegging");
            warn(LinesWithContacts(found.Contacts(), ContactKind::Email), "een e-mailadres");
            warn(LinesWithContacts(found.Contacts(), ContactKind::Phone), "een telefoonnummer");
        }
        // With prunePointers the pointers went along with the records, so there is no need to look
        // for ones left behind.
        if (!result.removedRecords.empty() && !options.prunePointers) {
            ReportDanglingPointers(result.removedRecords, options, toStdout);
        }
        // This call also prints a warning for each such text, so it must run even if no pointers
        // turn out to dangle.
        if (const std::vector<std::string> taken = LevelZeroLinesTaken(options, result); !taken.empty()) {
            ReportDanglingPointers(taken, options, toStdout);
        }
        // The counts are the result of a dry run and go to standard output. Removed is the
        // difference: 1000 lines read and 990 written gives 10.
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
    } catch (const LimitError& error) {
        // Passed while the records were read, before anything was created.
        PrintError(options.input + ": " + error.what() + "; er is niets geschreven");
        return kExitFileError;
    } catch (const std::bad_alloc&) {
        PrintError("onvoldoende geheugen voor een regel van deze lengte");
        return kExitFileError;
    }
    return kExitSuccess;
}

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
            // Filter leaves the switch and is run by the return below it; the other actions return
            // from their own case.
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
    // Cleared first, so that an errno left by some earlier call is not reported as the cause of a
    // failed flush.
    errno = 0;
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    // An earlier write may have set the stream's error flag while this flush succeeds and leaves
    // errno at 0. The recorded first write error is therefore preferred, then errno, then EIO as a
    // general cause.
    int error = FirstWriteError(stdout) != 0 ? FirstWriteError(stdout) : errno != 0 ? errno : EIO;
    // Closing can bring out an error the flush did not show. It replaces the cause only if there
    // was none yet, so the first failure is the one reported.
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
        // The action runs only after all arguments were parsed, so a usage error ends the program
        // before any file is touched.
        options = ParseCliArguments(arguments);
    } catch (const UsageError& error) {
        PrintError(error.what());
        PrintText(stderr, "Zie '%s --help'.\n", kProgramName);
        return kExitUsage;
    }
    int exitCode = RunAction(options);
    // The call stands first in the condition, so standard output is flushed and closed after a
    // failed action too. An exit code that already tells of a failure is kept; only success turns
    // into a file error.
    if (!StandardOutputWritten() && exitCode == kExitSuccess) {
        exitCode = kExitFileError;
    }
    return exitCode;
}

}  // namespace wiedhaak
