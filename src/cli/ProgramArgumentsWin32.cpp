// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramArguments.h"
#include "WidePath.h"

// windows.h must come before the other system headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace wiedhaak {

std::vector<std::string> ProgramArguments(int, char*[]) {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        arguments.push_back(Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace wiedhaak
