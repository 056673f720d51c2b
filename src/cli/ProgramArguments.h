// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace wiedhaak {

// The program's arguments after its name, in UTF-8 on Windows (read as wide characters, so that file names
// outside the ANSI code page survive) and as given elsewhere.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

}  // namespace wiedhaak
