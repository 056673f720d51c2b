// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramArguments.h"

namespace wiedhaak {

std::vector<std::string> ProgramArguments(int argc, char* argv[]) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace wiedhaak
