// SPDX-License-Identifier: GPL-3.0-or-later
// The command line run inside another program's process, its texts to hooks.
#include "CliProgram.h"
#include "ConsoleText.h"

namespace wiedhaak {

int RunCliProgram(const std::vector<std::string>& arguments, const CliHooks& hooks) {
    CapturedText captured(hooks.out, hooks.err);
    return RunCliProgram(arguments);
}

}  // namespace wiedhaak
