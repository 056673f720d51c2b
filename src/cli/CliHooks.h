// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileStream.h"

#include <memory>

namespace wiedhaak {

// The input of the run on this thread: as opened, or in a run with hooks (RunCliProgram with CliHooks)
// one whose every read is told to them, and which stops the run once it is cancelled.
std::unique_ptr<InputFile> HookedInput(std::unique_ptr<InputFile> file);

}  // namespace wiedhaak
