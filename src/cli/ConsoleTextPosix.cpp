// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleText.h"

namespace wiedhaak {

// A terminal here takes the bytes as they are: its locale says how to show them.
std::optional<bool> WriteToConsole(std::FILE*, std::string_view) {
    return std::nullopt;
}

}  // namespace wiedhaak
