#include "CliProgram.h"

#include "CliOptions.h"
#include "FileError.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "LineFilter.h"
#include "RegistryFile.h"
#include "RegistryStore.h"
#include "RunChecks.h"
#include "StatusTexts.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {

namespace {

constexpr const char* kProgramName = "wiedhaak-cli";
constexpr const char* kStandardInputName = "standaardinvoer";
constexpr const char* kStandardOutputName = "standaarduitvoer";

constexpr const char* kHelpText =
    "Gebruik: wiedhaak-cli --line TEKST INVOER UITVOER\n"
    "         wiedhaak-cli --tree TAG INVOER UITVOER\n"
    "\n"
    "Verwijdert gegevens uit een GEDCOM-bestand en kopieert alle andere regels ongewijzigd.\n"
    "\n"
    "  --line TEKST  alleen deze Tag: laat elke regel weg die, zonder spaties vooraan en\n"
    "                achteraan, gelijk is aan TEKST (a-z en A-Z gelden als gelijk);\n"
    "                lege regels gaan ook weg\n"
    "  --tree TAG    Tag met tree: laat elke regel weg die begint met TAG (niveau en tag),\n"
    "                met de regels eronder tot de volgende regel van niveau 0 of 1\n"
    "  -q, --quiet   geen voortgang en geen tellingen op stderr\n"
    "  -h, --help    deze hulp\n"
    "  --version     het versienummer\n"
    "\n"
    "Instellingen (de registry van het programma):\n"
    "  --export-registry [SLEUTEL]  toont de opgeslagen instellingen als .reg-tekst\n"
    "                               (alles, of alleen SLEUTEL met wat eronder valt)\n"
    "  --import-registry BESTAND    leest een .reg-bestand in de instellingen in\n"
    "\n"
    "Een INVOER - leest de standaardinvoer, een UITVOER - schrijft naar de standaarduitvoer.\n"
    "Elke geschreven regel eindigt op CR LF. --line=TEKST en --tree=TAG mogen ook, voor een\n"
    "tekst die met - begint.\n"
    "\n"
    "Voorbeelden:\n"
    "  wiedhaak-cli --line \"1 SEX M\" stamboom.ged zonder-geslacht.ged\n"
    "  wiedhaak-cli --tree \"1 _UID\" stamboom.ged zonder-uid.ged\n"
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
        std::fprintf(stderr, "\r%s\t%s\x1b[K", LinesReadPanel(shown.linesRead).c_str(),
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
            std::fputs("\r\x1b[K", stderr);
        }
        std::string elapsed = elapsedMs_ ? ElapsedText(*elapsedMs_) : std::string(kIdleElapsed);
        std::fprintf(stderr, "%s\t%s\t%s\n", LinesReadPanel(final_.linesRead).c_str(), elapsed.c_str(),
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

void PrintError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
}

int Filter(const CliOptions& options) {
    const bool fromStdin = options.input == kStandardStreamName;
    const bool toStdout = options.output == kStandardStreamName;
    if (auto failure = CheckFileNames(options.input, options.output, {fromStdin, toStdout})) {
        PrintError(CheckMessage(*failure));
        return kExitUsage;
    }

    CliProgress progress(options.quiet, StandardErrorIsTerminal());
    try {
        // The input is opened first, so that an input that cannot be read leaves the output untouched.
        LineReader input(fromStdin ? StandardInput(kStandardInputName) : OpenInputFile(options.input));
        LineWriter output(toStdout ? StandardOutput(kStandardOutputName) : CreateOutputFile(options.output));
        try {
            RunLineFilter(options.mode, options.text, input, output, SystemTickClock(), progress);
        } catch (...) {
            progress.ShowPanels();
            throw;
        }
        progress.ShowPanels();
    } catch (const FileError& error) {
        PrintError(error.what());
        return kExitFileError;
    } catch (const std::bad_alloc&) {
        PrintError("onvoldoende geheugen voor een regel van deze lengte");
        return kExitFileError;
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
    auto text = ExportRegistry(*store, RegistryRoot::CurrentUser, *path);
    if (!text) {
        PrintError("de sleutel bestaat niet: " +
                   (keyName.empty() ? std::string("HKEY_CURRENT_USER") : keyName));
        return kExitFileError;
    }
    std::fwrite(text->data(), 1, text->size(), stdout);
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
    if (!OpenRegistryStore()->Apply(RegistryRoot::CurrentUser, changes)) {
        PrintError("de instellingen konden niet worden geschreven; er is niets veranderd");
        return kExitFileError;
    }
    return kExitSuccess;
}

}  // namespace

int RunCliProgram(const std::vector<std::string>& arguments) {
    CliOptions options;
    try {
        options = ParseCliArguments(arguments);
    } catch (const UsageError& error) {
        PrintError(error.what());
        std::fprintf(stderr, "Zie '%s --help'.\n", kProgramName);
        return kExitUsage;
    }
    switch (options.action) {
        case CliAction::Help:
            std::fputs(kHelpText, stdout);
            return kExitSuccess;
        case CliAction::Version:
            std::printf("%s %s\n", kProgramName, WIEDHAAK_VERSION);
            return kExitSuccess;
        case CliAction::ExportRegistry:
            return ExportRegistryCommand(options.registryKey);
        case CliAction::ImportRegistry:
            return ImportRegistryCommand(options.registryFile);
        case CliAction::Filter:
            break;
    }
    return Filter(options);
}

}  // namespace wiedhaak
