// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwKontroleTool.h"

#include <windows.h>

#include <string>
#include <vector>

namespace wiedhaak {

// Gives the folder of the running executable with its trailing backslash, or an empty string on
// failure; a length equal to the buffer's means a cut-off path, so it doubles and retries.
std::string RunningProgramFolder() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) {
            return {};
        }
        if (n < path.size()) {
            std::string full(path.data(), n);
            return full.substr(0, full.rfind('\\') + 1);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace wiedhaak
