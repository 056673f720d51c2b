// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace wiedhaak {

// Removes the named file when the program is interrupted (Ctrl-C, a request to end it) until Forget is
// called: an unfinished temporary output is then not left behind. One file at a time.
void RemoveOnInterrupt(const std::string& name);
void ForgetOnInterrupt();

}  // namespace wiedhaak
