// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharsetEncoding.h"

#include <cstdint>
#include <optional>

namespace wiedhaak {

namespace {

// The next character of UTF-8 text from at, moving at past it; U+FFFD for a byte that begins none.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The position moves on before any check, so even an invalid byte takes the caller's loop
    // forward.
    const unsigned char first = byte(at++);
    if (first < 0x80) {
        return first;
    }
    // The number of bytes after the lead: 1 for 0xC3, 2 for 0xE2; -1 marks a continuation byte
    // (0x80 to 0xBF) standing where a character should start.
    const int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (more < 0 || at + static_cast<std::size_t>(more) > text.size()) {
        return 0xFFFD;
    }
    // The mask keeps the lead's value bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more bytes. C3 A9
    // gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = first & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        // The byte that breaks a sequence is not consumed, so the next call starts at it: E2 82 41
        // gives one U+FFFD, then A.
        if ((byte(at) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        c = c << 6 | (byte(at++) & 0x3F);
    }
    return c;
}

// A letter of Latin-1 with a diacritic: its letter, and ANSEL's byte of the diacritic.
struct Decomposed {
    char letter;
    unsigned char mark;
};
std::optional<Decomposed> DecomposedLetter(char32_t c) {
    // From U+00C0: the letter and the diacritic of each, 0 for none (a letter ANSEL has of its own).
    static constexpr const char* kLetters =
        "AAAAAAACEEEEIIII"
        "DNOOOOO*OUUUUYPs"
        "aaaaaaaceeeeiiii"
        "dnooooo/ouuuuypy";
    // Both tables are indexed by c - 0xC0: U+00E9 is entry 41, the letter e with mark 0xE2. The *
    // and / only hold the places of U+00D7 and U+00F7, whose mark is 0, so they are never
    // returned.
    static constexpr unsigned char kMarks[64] = {
        0xE1, 0xE2, 0xE3, 0xE4, 0xE8, 0xEA, 0,    0xF0, 0xE1, 0xE2, 0xE3, 0xE8, 0xE1, 0xE2, 0xE3, 0xE8,
        0,    0xE4, 0xE1, 0xE2, 0xE3, 0xE4, 0xE8, 0,    0,    0xE1, 0xE2, 0xE3, 0xE8, 0xE2, 0,    0,
        0xE1, 0xE2, 0xE3, 0xE4, 0xE8, 0xEA, 0,    0xF0, 0xE1, 0xE2, 0xE3, 0xE8, 0xE1, 0xE2, 0xE3, 0xE8,
        0,    0xE4, 0xE1, 0xE2, 0xE3, 0xE4, 0xE8, 0,    0,    0xE1, 0xE2, 0xE3, 0xE8, 0xE2, 0,    0xE8,
    };
    // The range tests must come first, as they keep the index within the 64 entries.
    if (c < 0xC0 || c > 0xFF || kMarks[c - 0xC0] == 0) {
        return std::nullopt;
    }
    return Decomposed{kLetters[c - 0xC0], kMarks[c - 0xC0]};
}

}  // namespace

std::string EncodedText(std::string_view utf8, Charset charset) {
    if (charset == Charset::Utf8) {
        return std::string(utf8);
    }
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCharacter(utf8, at);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const std::optional<Decomposed> decomposed = DecomposedLetter(c);
        if (charset == Charset::Cp1252 && c >= 0xA0 && c <= 0xFF) {
            out += static_cast<char>(c);
        } else if (charset == Charset::Ansel && decomposed) {
            // The mark goes first because FromAnsel collects marks until the letter they belong
            // to: U+00E9 becomes 0xE2, then e.
            out += static_cast<char>(decomposed->mark);
            out += decomposed->letter;
        } else if (decomposed) {
            // Only Charset::Unknown gets here, as the branches above take every decomposed letter
            // for the other two. A character that matches no branch, U+FFFD included, adds
            // nothing.
            out += decomposed->letter;
        }
    }
    return out;
}

std::u16string Utf16Text(std::string_view utf8) {
    std::u16string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCharacter(utf8, at);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace wiedhaak
