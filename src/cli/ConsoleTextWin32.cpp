// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleText.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace wiedhaak {

std::optional<bool> WriteToConsole(std::FILE* stream, std::string_view utf8) {
    const HANDLE handle = stream == stderr   ? GetStdHandle(STD_ERROR_HANDLE)
                          : stream == stdout ? GetStdHandle(STD_OUTPUT_HANDLE)
                                             : INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    if (utf8.empty() || handle == INVALID_HANDLE_VALUE || handle == nullptr ||
        !GetConsoleMode(handle, &mode)) {
        return std::nullopt;
    }
    // A console shows characters: the text goes to it in UTF-16, whatever its code page, after what the
    // stream holds still. Bytes that are no UTF-8 show as a replacement character.
    std::fflush(stream);
    const int size = static_cast<int>(std::min<std::size_t>(utf8.size(), 1 << 30));
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
    for (std::size_t at = 0; at < wide.size();) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
        if (!WriteConsoleW(handle, wide.data() + at, chunk, &written, nullptr) || written == 0) {
            errno = EIO;
            return false;
        }
        at += written;
    }
    return true;
}

}  // namespace wiedhaak
