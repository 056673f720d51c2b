// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>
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

// What a program that runs the command line inside its own process, on a thread of its own, gives it: the
// tests that hold the window's files against the command line's, on every system the tests run on.
struct CliHooks {
    // The texts the run writes to standard output and standard error, as it writes them (in UTF-8).
    std::function<void(std::string_view)> out;
    std::function<void(std::string_view)> err;
};

// Runs wiedhaak-cli as above on this thread, its texts told to the hooks instead of the standard streams.
// One run at a time per thread.
int RunCliProgram(const std::vector<std::string>& arguments, const CliHooks& hooks);

}  // namespace wiedhaak
