// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleText.h"

#include <cerrno>
#include <cstdarg>
#include <string>
#include <utility>

namespace wiedhaak {

namespace {

int firstErrors[2] = {};  // of standard output and standard error
thread_local CapturedText* captured = nullptr;

int* FirstErrorOf(std::FILE* stream) {
    return stream == stdout ? &firstErrors[0] : stream == stderr ? &firstErrors[1] : nullptr;
}

}  // namespace

int FirstWriteError(std::FILE* stream) {
    const int* first = FirstErrorOf(stream);
    return first ? *first : 0;
}

CapturedText::CapturedText(std::function<void(std::string_view)> out,
                           std::function<void(std::string_view)> err)
    : out_(std::move(out)), err_(std::move(err)), outer_(captured) {
    captured = this;
}

CapturedText::~CapturedText() {
    captured = outer_;
}

bool CapturedText::Active() {
    return captured != nullptr;
}

bool WriteText(std::FILE* stream, std::string_view utf8) {
    if (captured && (stream == stdout || stream == stderr)) {
        const auto& to = stream == stdout ? captured->out_ : captured->err_;
        if (to) {
            to(utf8);
        }
        return true;
    }
    const std::optional<bool> toConsole = WriteToConsole(stream, utf8);
    const bool written =
        toConsole ? *toConsole : std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    if (int* first = FirstErrorOf(stream); !written && first && *first == 0) {
        *first = errno != 0 ? errno : EIO;
    }
    return written;
}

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
