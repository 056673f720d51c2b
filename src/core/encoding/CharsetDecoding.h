// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TextEncoding.h"

#include <string>
#include <string_view>

namespace wiedhaak {

// How the texts of an 8-bit file are to be read, to show them in UTF-8: by the file's byte-order mark, else
// by the value of its CHAR line.
enum class Charset {
    Utf8,     // UTF-8 (a byte that begins no valid sequence becomes U+FFFD); also a UTF-16 file's texts, read
              // as UTF-8 already
    Ansel,    // ANSEL (ANSI Z39.47) as GEDCOM 5 writes it, a diacritic before its letter
    Cp1252,   // Windows-1252, which the files call ANSI
    Unknown,  // no CHAR line, or one of no set known here: UTF-8 where the text is valid UTF-8, else
              // Windows-1252
};

// The charset of a file found with this encoding whose CHAR line says declared (as the census reads it:
// trimmed, empty when there is none).
Charset CharsetOf(DetectedEncoding encoding, std::string_view declared);

// The text, read in the charset, in UTF-8: ANSEL's diacritics after their letter, composed with it where
// Unicode has the letter with that mark as one character.
std::string DecodedText(std::string_view text, Charset charset);

}  // namespace wiedhaak
