// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliCommands.h"

#include "Census.h"
#include "CliFiles.h"
#include "CliProgram.h"
#include "ConsoleText.h"
#include "FileError.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "LineReader.h"
#include "RegistryFile.h"
#include "RegistryStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {

namespace {

// Carries out the three commands that filter nothing: a census of the input's lines, and the
// export and import of the settings store as registry text. Each command prints its own message
// when it fails and then returns kExitUsage for a refused argument or unacceptable file, or
// kExitFileError when a file, the store or memory fails. The slow or risky work comes first: the
// census table is printed only after the whole input is read, and the import opens the store only
// after its file is read and parsed.
const char* EncodingName(DetectedEncoding encoding) {
    switch (encoding.encoding) {
        case TextEncoding::Utf8WithMark:
            return "UTF-8";
        case TextEncoding::Utf16LE:
            // UTF-16 can be recognised without a mark. The row this fills is about the mark, so
            // the answer is then geen, with the encoding in brackets.
            return encoding.mark ? "UTF-16LE" : "geen (UTF-16LE zonder mark)";
        case TextEncoding::Utf16BE:
            return encoding.mark ? "UTF-16BE" : "geen (UTF-16BE zonder mark)";
        case TextEncoding::Bytes:
            break;
    }
    return "geen";
}

// Gathers the kinds that occur, each with its count, and then decides by their number. With 10 LF
// and 2 CR LF breaks the result is gemengd (LF 10, CR LF 2); a kind that stands alone loses its
// count.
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
        // Cuts at the last space, the one before the count, because a name can hold a space
        // itself: CR LF 120 becomes CR LF.
        return used.substr(0, used.rfind(' '));
    }
    return "gemengd (" + used + ")";
}

}  // namespace

int ListTags(const CliOptions& options) {
    if (!CheckInputOnly(options.input)) {
        return kExitUsage;
    }
    Census census;
    try {
        LineReader input(OpenInput(options.input));
        census = TakeCensus(input);
        // Closed inside the try, so that a FileError from closing is reported like one from
        // reading.
        input.Close();
    } catch (const FileError& error) {
        PrintError(error.what());
        return kExitFileError;
    } catch (const std::bad_alloc&) {
        PrintError("onvoldoende geheugen");
        return kExitFileError;
    }
    // The size is not asked for standard input, and FileSize can come back empty for a file; both
    // print onbekend.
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
    // The starting widths are the lengths of the headings niveau and tag, so short entries never
    // make a column narrower than its heading.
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
    // Standard output can be buffered, so a failed write may show only at this flush. Without the
    // check, a full disk could still end in kExitSuccess.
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
            // Tested before appending, so the text in memory never passes the limit, even when
            // standard input does not end. The shift by 20 turns bytes into units of 1,048,576 for
            // the message.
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
    // The whole file becomes a list of changes before the store is opened, so a mistake in its
    // last line still leaves the store as it was.
    std::vector<RegistryChange> changes;
    try {
        changes = ParseRegistryFile(text);
    } catch (const RegistryFileError& error) {
        PrintError(fileName + ": " + error.what() + "; er is niets veranderd");
        return kExitUsage;
    }
    auto store = OpenRegistryStore();
    // All changes go to the store in one call, not one by one, so that it can take or refuse them
    // together.
    if (!store->Apply(RegistryRoot::CurrentUser, changes)) {
        std::string problem = store->Problem();
        PrintError("de instellingen konden niet worden geschreven" + (problem.empty() ? "" : ": " + problem) +
                   "; er is niets veranderd");
        return kExitFileError;
    }
    return kExitSuccess;
}

}  // namespace wiedhaak
