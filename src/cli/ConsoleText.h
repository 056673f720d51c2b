// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string_view>

namespace wiedhaak {

// Writes the text, in UTF-8, to the stream: when it is standard output or standard error and that is a
// console, as the console shows it, whatever its code page (a file name such as Müller.ged as it is);
// otherwise, to a file or a pipe, as the bytes it is. Returns false when writing failed, with errno set
// where the system tells why.
bool WriteText(std::FILE* stream, std::string_view utf8);

// The same, formatted as printf formats.
[[gnu::format(printf, 2, 3)]] bool PrintText(std::FILE* stream, const char* format, ...);

}  // namespace wiedhaak
