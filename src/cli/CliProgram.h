// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace wiedhaak {

// Exit codes of the command-line program.
enum CliExit : int {
    kExitSuccess = 0,
    kExitFileError = 1,  // an input/output error; what was written before it stays written
    kExitUsage = 2,      // a usage error or a refused check; nothing was created, emptied or changed
};

// Writes a message of the program to standard error, after its name: "wiedhaak-cli: message".
void PrintError(const std::string& message);

// Runs wiedhaak-cli with the arguments after the program's name and the process's standard streams;
// returns the exit code.
int RunCliProgram(const std::vector<std::string>& arguments);

}  // namespace wiedhaak
