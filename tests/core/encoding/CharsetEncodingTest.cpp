// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharsetEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace wiedhaak {
namespace {

// A name the program makes, in each character set a file may have: "Privé" and a few more letters.
TEST(CharsetEncoding, WritesAMadeNameInTheFilesCharacterSet) {
    struct Case {
        Charset charset;
        const char* written;
    };
    const std::string given = "Priv\xC3\xA9 \xC3\x96z \xC3\x86";  // Privé Öz Æ
    const Case cases[] = {
        {Charset::Utf8, "Priv\xC3\xA9 \xC3\x96z \xC3\x86"},
        {Charset::Cp1252, "Priv\xE9 \xD6z \xC6"},
        {Charset::Ansel, "Priv\xE2" "e \xE8Oz "},  // Æ has no diacritic to write apart: left out
        {Charset::Unknown, "Prive Oz "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodedText(given, c.charset), c.written) << static_cast<int>(c.charset);
    }
    EXPECT_EQ(Utf16Text(given), u"Priv\u00E9 \u00D6z \u00C6");
}

}  // namespace
}  // namespace wiedhaak
