// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleText.h"

namespace wiedhaak {

// A terminal here takes the bytes as they are: its locale says how to show them.
bool WriteText(std::FILE* stream, std::string_view utf8) {
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

}  // namespace wiedhaak
