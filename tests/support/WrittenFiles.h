// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak::test {

// The bytes of an ASCII text in UTF-16, little- or big-endian, with its byte-order mark.
inline std::string Utf16(std::string_view ascii, bool bigEndian = false) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        bytes += bigEndian ? '\0' : c;
        bytes += bigEndian ? c : '\0';
    }
    return bytes;
}

// An ASCII text as the bytes of a file: as it stands, or in UTF-16 of either byte order.
enum class Encoding { EightBit, Utf16LE, Utf16BE };

inline std::string Encoded(std::string_view ascii, Encoding encoding) {
    return encoding == Encoding::EightBit ? std::string(ascii) : Utf16(ascii, encoding == Encoding::Utf16BE);
}

inline const char* NameOf(Encoding encoding) {
    return encoding == Encoding::EightBit ? "8bit" : encoding == Encoding::Utf16LE ? "utf16le" : "utf16be";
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
