// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleText.h"

#include <cstdarg>
#include <string>

namespace wiedhaak {

bool PrintText(std::FILE* stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) {
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return size >= 0 && WriteText(stream, text);
}

}  // namespace wiedhaak
