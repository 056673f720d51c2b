// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace wiedhaak::test {

// The bytes of an ASCII text in UTF-16, little-endian, with its byte-order mark.
inline std::string Utf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// How a test file is written: 8-bit with one of the three line breaks, or UTF-16 with LF.
enum class Written { Lf, CrLf, Cr, Utf16 };

inline std::string WrittenAs(const std::vector<std::string>& lines, Written written) {
    const char* lineBreak = written == Written::CrLf ? "\r\n" : written == Written::Cr ? "\r" : "\n";
    std::string text;
    for (const std::string& line : lines) {
        text.append(line).append(lineBreak);
    }
    return written == Written::Utf16 ? Utf16(text) : text;
}

inline std::string NameOf(Written written) {
    switch (written) {
        case Written::Lf:
            return "lf";
        case Written::CrLf:
            return "crlf";
        case Written::Cr:
            return "cr";
        case Written::Utf16:
            return "utf16";
    }
    return "";
}

}  // namespace wiedhaak::test
