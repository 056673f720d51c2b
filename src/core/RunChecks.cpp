// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunChecks.h"

#include "FileSystem.h"
#include "TextOps.h"

namespace wiedhaak {

const char* CheckMessage(CheckFailure failure) noexcept {
    switch (failure) {
        case CheckFailure::NoInputFile:
            return "Er is geen bestand opgegeven om te openen.";
        case CheckFailure::NoOutputName:
            return "Er is geen bestand opgegeven om de gegevens in op te slaan.";
        case CheckFailure::SameFile:
            return "Het invoerbestand heeft dezelfde naam als het uitvoerbestand.";
        case CheckFailure::NoChoice:
            return "Er zijn geen gegevens opgegeven.";
    }
    return "";
}

bool NamesDenoteOneFile(const std::string& firstName, const std::string& secondName) {
    return Trimmed(firstName) == Trimmed(secondName) ||
           SameRegularFile(IdentifyFile(firstName), IdentifyFile(secondName));
}

std::optional<CheckFailure> CheckFileNames(const std::string& inputName, const std::string& outputName,
                                           const CheckOptions& options) {
    if (!options.inputIsStandardInput && !FileExists(inputName)) {
        return CheckFailure::NoInputFile;
    }
    if (Trimmed(outputName).empty()) {
        return CheckFailure::NoOutputName;
    }
    if (!options.inputIsStandardInput && !options.outputIsStandardOutput) {
        return NamesDenoteOneFile(inputName, outputName) ? std::optional(CheckFailure::SameFile)
                                                         : std::nullopt;
    }
    // A standard stream redirected from or to the other file is that file too.
    auto input = options.inputIsStandardInput ? IdentifyStandardStream(StandardStream::Input)
                                              : IdentifyFile(inputName);
    auto output = options.outputIsStandardOutput ? IdentifyStandardStream(StandardStream::Output)
                                                 : IdentifyFile(outputName);
    if (SameRegularFile(input, output)) {
        return CheckFailure::SameFile;
    }
    return std::nullopt;
}

}  // namespace wiedhaak
