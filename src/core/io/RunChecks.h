// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace wiedhaak {

// Why a run may not start; each has its message for the user.
enum class CheckFailure {
    NoInputFile,   // the input name denotes no existing file
    NoOutputName,  // the output name is empty
    SameFile,      // input and output are one file
    NoChoice,      // the choice of mode and text was cancelled
};

// The message shown for a failed check, in Dutch.
const char* CheckMessage(CheckFailure failure) noexcept;

// True when the two names, trimmed, are equal, or denote one regular file under two names (another letter
// case, a relative path, a link, a hard link), or would once it exists (NamesResolveAlike): writing to the
// one would empty the other.
bool NamesDenoteOneFile(const std::string& firstName, const std::string& secondName);

// True when the two names, made whole and with the links along them followed (also a link to a file that does
// not exist yet), name one place: what a file created under the one would be found under the other. Letter
// case counts on POSIX and not on Windows.
bool NamesResolveAlike(const std::string& firstName, const std::string& secondName);

// Which names stand for the standard streams rather than files.
struct CheckOptions {
    bool inputIsStandardInput = false;
    bool outputIsStandardOutput = false;
};

// The checks before a run, in order: the input name (as given, not trimmed) denotes an existing file that
// is not a folder; the trimmed output name is not empty; the trimmed names differ and do not denote the
// same file under two names (another letter case, a relative path, a link). Returns the first failure.
std::optional<CheckFailure> CheckFileNames(const std::string& inputName, const std::string& outputName,
                                           const CheckOptions& options = {});

}  // namespace wiedhaak
