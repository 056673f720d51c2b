// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

namespace wiedhaak {

// Writes the text, in UTF-8, to the stream: when it is standard output or standard error and that is a
// console, as the console shows it, whatever its code page (a file name such as Müller.ged as it is);
// otherwise, to a file or a pipe, as the bytes it is. Returns false when writing failed, with errno set
// where the system tells why.
bool WriteText(std::FILE* stream, std::string_view utf8);

// While one stands on a thread, the texts that thread writes to standard output and standard error go to
// its functions instead (a program running the command line inside its own process).
class CapturedText {
public:
    CapturedText(std::function<void(std::string_view)> out, std::function<void(std::string_view)> err);
    ~CapturedText();
    CapturedText(const CapturedText&) = delete;
    CapturedText& operator=(const CapturedText&) = delete;

    // Whether texts of this thread are captured.
    static bool Active();

private:
    std::function<void(std::string_view)> out_;
    std::function<void(std::string_view)> err_;
    CapturedText* outer_;

    friend bool WriteText(std::FILE* stream, std::string_view utf8);
};

// The same, formatted as printf formats.
[[gnu::format(gnu_printf, 2, 3)]] bool PrintText(std::FILE* stream, const char* format, ...);

// Why the first write of text to standard output or standard error (stream) that failed failed, as errno
// told it; 0 when none did. A full disk may show in the middle of a long text, and what is written after it
// says no more why.
int FirstWriteError(std::FILE* stream);

// Writes the text to the console that standard output or standard error (stream) is, as characters; nothing
// when it is no console (a file, a pipe). Whether that worked, with errno set when it did not. Each
// platform has its own.
std::optional<bool> WriteToConsole(std::FILE* stream, std::string_view utf8);

}  // namespace wiedhaak
