// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace wiedhaak {

// How the text of a file is stored.
enum class TextEncoding {
    Bytes,         // 8-bit text without a byte-order mark: read and written byte for byte
    Utf8WithMark,  // 8-bit text after a UTF-8 byte-order mark, which belongs to no line
    Utf16LE,       // 16-bit code units, least significant byte first
    Utf16BE,       // 16-bit code units, most significant byte first
};

// The encoding of a file as found at its start, and whether a byte-order mark stood there.
struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::Bytes;
    bool mark = false;

    friend bool operator==(const DetectedEncoding&, const DetectedEncoding&) = default;
};

// A UTF-16 code unit with its two bytes swapped: the same unit in the other byte order.
constexpr char16_t ByteSwapped(char16_t unit) noexcept {
    return static_cast<char16_t>((unit >> 8) | (unit << 8));
}

// The byte-order mark of an encoding as bytes; empty for 8-bit text without one.
std::string_view ByteOrderMark(TextEncoding encoding) noexcept;

// UTF-8 text as UTF-16 code units; a byte that begins no valid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// Appends the code point (up to U+10FFFF, no surrogate) in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace wiedhaak
