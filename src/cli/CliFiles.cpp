// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliFiles.h"

#include "CliOptions.h"
#include "CliProgram.h"
#include "FileSystem.h"
#include "GedcomLine.h"
#include "LineReader.h"
#include "TextOps.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace wiedhaak {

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

std::unique_ptr<InputFile> OpenInput(const std::string& input) {
    return input == kStandardStreamName ? StandardInput(kStandardInputName) : OpenInputFile(input);
}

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

}  // namespace wiedhaak
