// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharsetDecoding.h"

#include "TextOps.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace wiedhaak {

namespace {

// The size of the valid UTF-8 sequence at the start of text, or 0 (overlong forms, surrogates and code
// points past U+10FFFF are not valid).
std::size_t Utf8SequenceAt(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    const std::size_t size = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
    if (size == 0 || text.size() < size) {
        return 0;
    }
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return size;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = Utf8SequenceAt(text.substr(at));
        if (size == 0) {
            return false;
        }
        at += size;
    }
    return true;
}

std::string FromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = Utf8SequenceAt(text.substr(at));
        if (size == 0) {
            AppendUtf8(out, U'\uFFFD');
            ++at;
        } else {
            out.append(text.substr(at, size));
            at += size;
        }
    }
    return out;
}

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves free stand for the control characters of their
// number, as Windows reads them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string FromCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte});
    }
    return out;
}

// ANSEL's letters and signs from 0xA1 to 0xCF, with GEDCOM's additions (0xBE, 0xBF, 0xCD to 0xCF); 0 where
// the set has none.
constexpr char16_t kAnselSpacing[0xD0 - 0xA1] = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7, 0x266D, 0x00AE, 0x00B1,  // A1-AB
    0x01A0, 0x01AF, 0x02BC, 0,      0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153,  // AC-B6
    0x02BA, 0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0, 0x00B0, 0x2113,  // B7-C1
    0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, 0x20AC, 0,      0,      0,      0,       // C2-CC
    0x0065, 0x006F, 0x00DF,                                                                  // CD-CF
};

// ANSEL's diacritics from 0xE0 to 0xFE, as Unicode's combining marks; 0 where the set has none.
constexpr char16_t kAnselMarks[0xFF - 0xE0] = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A,  // E0-EA
    0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310, 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333,  // EB-F5
    0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313,                  // F6-FE
};

// A letter and a combining mark that Unicode has as one character, by letter and mark.
struct Composition {
    char16_t letter;
    char16_t mark;
    char16_t composed;
};

constexpr Composition kCompositions[] = {
#include "CharsetCompositions.inc"
};

char32_t Composed(char32_t letter, char16_t mark) {
    const Composition key{static_cast<char16_t>(letter), mark, 0};
    const auto less = [](const Composition& a, const Composition& b) {
        return a.letter != b.letter ? a.letter < b.letter : a.mark < b.mark;
    };
    const auto* found = std::lower_bound(std::begin(kCompositions), std::end(kCompositions), key, less);
    if (letter > 0xFFFF || found == std::end(kCompositions) || found->letter != letter ||
        found->mark != mark) {
        return 0;
    }
    return found->composed;
}

std::string FromAnsel(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::u16string marks;  // the diacritics read before the letter they stand on
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xE0 && byte <= 0xFE && kAnselMarks[byte - 0xE0] != 0) {
            marks.push_back(kAnselMarks[byte - 0xE0]);
            continue;
        }
        char32_t letter = U'\uFFFD';
        if (byte < 0x80) {
            letter = byte;
        } else if (byte >= 0xA1 && byte < 0xD0 && kAnselSpacing[byte - 0xA1] != 0) {
            letter = kAnselSpacing[byte - 0xA1];
        }
        std::u16string left;
        for (const char16_t mark : marks) {
            if (const char32_t composed = left.empty() ? Composed(letter, mark) : 0) {
                letter = composed;
            } else {
                left.push_back(mark);
            }
        }
        AppendUtf8(out, letter);
        for (const char16_t mark : left) {
            AppendUtf8(out, mark);
        }
        marks.clear();
    }
    // Marks with no letter after them stand alone.
    for (const char16_t mark : marks) {
        AppendUtf8(out, mark);
    }
    return out;
}

}  // namespace

Charset CharsetOf(DetectedEncoding encoding, std::string_view declared) {
    if (encoding.encoding != TextEncoding::Bytes || encoding.mark) {
        return Charset::Utf8;
    }
    const std::string name = UpperCased(Trimmed(declared));
    if (name == "ANSEL") {
        return Charset::Ansel;
    }
    if (name == "UTF-8" || name == "UTF8" || name == "UNICODE") {
        return Charset::Utf8;
    }
    for (const char* cp1252 : {"ANSI", "ASCII", "WINDOWS-1252", "CP1252", "CP-1252", "ISO-8859-1",
                               "ISO8859-1", "LATIN1", "LATIN-1"}) {
        if (name == cp1252) {
            return Charset::Cp1252;
        }
    }
    return Charset::Unknown;
}

std::string DecodedText(std::string_view text, Charset charset) {
    switch (charset) {
        case Charset::Utf8:
            return FromUtf8(text);
        case Charset::Ansel:
            return FromAnsel(text);
        case Charset::Cp1252:
            return FromCp1252(text);
        case Charset::Unknown:
            break;
    }
    return IsValidUtf8(text) ? std::string(text) : FromCp1252(text);
}

}  // namespace wiedhaak
