// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CharsetDecoding.h"

#include <string>
#include <string_view>

namespace wiedhaak {

// A short text the program writes into a file (a name it makes), given in UTF-8, in the file's charset: as
// it is in UTF-8; in Windows-1252 the letters of Latin-1; in ANSEL those letters with their diacritic before
// the letter; in ASCII where the charset is not known. A character the charset cannot hold is written
// without its diacritic where it has one, and left out otherwise.
std::string EncodedText(std::string_view utf8, Charset charset);

// The text in UTF-16, for a UTF-16 file (an invalid byte becomes U+FFFD).
std::u16string Utf16Text(std::string_view utf8);

}  // namespace wiedhaak
