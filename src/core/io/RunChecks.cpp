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

namespace {

// The name made whole, each link it ends in followed (a link to a file not there yet too), then the links
// along its folders; empty where the system cannot tell.
std::optional<std::filesystem::path> Resolved(const std::string& name) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(PathOf(name), error);
    // A ring of links is no place at all; the bound stops it as the system's own would.
    std::error_code notThere;  // a name not there yet is no link
    for (int links = 0; !error && links < 40 && std::filesystem::is_symlink(path, notThere); ++links) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    if (error) {
        return std::nullopt;
    }
    path = std::filesystem::weakly_canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

bool NamesResolveAlike(const std::string& firstName, const std::string& secondName) {
    const std::optional<std::filesystem::path> first = Resolved(firstName);
    const std::optional<std::filesystem::path> second = Resolved(secondName);
    return first && second && SamePathName(*first, *second);
}

bool NamesDenoteOneFile(const std::string& firstName, const std::string& secondName) {
    return Trimmed(firstName) == Trimmed(secondName) ||
           SameRegularFile(IdentifyFile(firstName), IdentifyFile(secondName)) ||
           NamesResolveAlike(firstName, secondName);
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
