// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharsetDecoding.h"
#include "MentionWatch.h"
#include "NamesInText.h"
#include "RecordReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

// Fields are joined by a semicolon. A field holding a semicolon, a double quote or a line break is
// put in double quotes, with the quotes inside it doubled. A field that begins with =, +, - or @
// gets an apostrophe in front, but a@b does not, since its @ is not first. Where both apply, the
// apostrophe goes inside the quotes: =1;2 becomes "'=1;2".
TEST(CsvRow, QuotesWhatASpreadsheetWouldSplitAndGuardsFormulas) {
    struct Case {
        std::vector<std::string> fields;
        std::string row;
    };
    const Case cases[] = {
        {{"a", "b c", ""}, "a;b c;"},
        {{"x;y", "z"}, "\"x;y\";z"},
        {{"zei \"ja\""}, "\"zei \"\"ja\"\"\""},
        {{"twee\r\nregels", "b"}, "\"twee\r\nregels\";b"},
        {{"@I12@", "=SOM(A1)", "+1", "-2", "a@b"}, "'@I12@;'=SOM(A1);'+1;'-2;a@b"},
        {{"=1;2"}, "\"'=1;2\""},
    };
    for (const Case& c : cases) {
        std::string row;
        // A braced list has its length fixed where it is written, so the number of fields picks
        // the call. The default reads fields 0 to 4: a new case needs one, two, three or five
        // fields, or a branch of its own.
        switch (c.fields.size()) {
            case 1:
                row = CsvRow({c.fields[0]});
                break;
            case 2:
                row = CsvRow({c.fields[0], c.fields[1]});
                break;
            case 3:
                row = CsvRow({c.fields[0], c.fields[1], c.fields[2]});
                break;
            default:
                row = CsvRow({c.fields[0], c.fields[1], c.fields[2], c.fields[3], c.fields[4]});
                break;
        }
        EXPECT_EQ(row, c.row);
    }
}

TEST(CharsetDecoding, EveryCharsetGivesUtf8) {
    struct Case {
        DetectedEncoding encoding;
        const char* declared;
        std::string text;
        std::string utf8;
    };
    // No byte-order mark, so the declared name decides, and where that name settles nothing, the
    // bytes themselves.
    const DetectedEncoding bytes{TextEncoding::Bytes, false};
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: written in one piece, \xE2 and the e after it would be read as one escape.
    const Case cases[] = {
        // ANSEL writes the diacritic before its letter; composed where Unicode has the letter with it.
        {bytes, "ANSEL",
         "Jos\xE2"
         "e M\xE8uller",
         "Jos\xC3\xA9 M\xC3\xBCller"},
        {bytes, " ansel ",
         "\xA2sterg\xE5"
         "a\xB2rd",
         "\xC3\x98sterg\xC4\x81\xC3\xB8rd"},
        // A mark with no letter of that kind stays beside it; one at the end stands alone.
        {bytes, "ANSEL", "\xE8q\xE2", "q\xCC\x88\xCC\x81"},
        {bytes, "ANSI", "Jos\xE9 \x80 \x93", "Jos\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C"},
        {bytes, "UTF-8", "Jos\xC3\xA9", "Jos\xC3\xA9"},
        {bytes, "UTF-8", "Jos\xE9", "Jos\xEF\xBF\xBD"},
        // Without a set known here: UTF-8 where it is valid, else Windows-1252.
        {bytes, "", "Jos\xC3\xA9", "Jos\xC3\xA9"},
        {bytes, "IBMPC", "Jos\xE9", "Jos\xC3\xA9"},
        // A byte-order mark tells more than the CHAR line.
        {{TextEncoding::Utf8WithMark, true}, "ANSEL", "Jos\xC3\xA9", "Jos\xC3\xA9"},
        {{TextEncoding::Utf16LE, true}, "ANSI", "Jos\xC3\xA9", "Jos\xC3\xA9"},
    };
    for (const Case& c : cases) {
        // Two steps: the encoding and the declared name give a charset, then the text is decoded
        // by it. In the UTF-16 case the text is already UTF-8 and must come through unchanged,
        // although ANSI is declared.
        EXPECT_EQ(DecodedText(c.text, CharsetOf(c.encoding, c.declared)), c.utf8)
            << c.declared << " " << c.text;
    }
}

TEST(ShownName, LeavesOutSlashesAndCollapsesBlanks) {
    EXPECT_EQ(ShownName("  Piet   /Jansen/ ", Charset::Utf8), "Piet Jansen");
    EXPECT_EQ(ShownName("/van der Berg/", Charset::Utf8), "van der Berg");
}

// Unlike in a name, a slash in a title is part of the text, as in a web address.
TEST(ShownTitle, KeepsSlashesCollapsesBlanksAndCutsAtSixtyCharacters) {
    EXPECT_EQ(ShownTitle("http://host.example.com/path/to/file2", Charset::Utf8),
              "http://host.example.com/path/to/file2");
    EXPECT_EQ(ShownTitle("Doopboek   Leiden", Charset::Utf8), "Doopboek Leiden");
    // Sixty characters, the blank counted, each of two bytes counted once.
    const std::string e = "\xC3\xA9";
    // 57 letters, a blank and abc make 61 characters in 118 bytes. The cut takes off only the c,
    // where a limit of sixty bytes would leave just thirty of the letters.
    std::string sixtyOne;
    for (int i = 0; i < 57; ++i) {
        sixtyOne += e;
    }
    sixtyOne += " abc";
    std::string sixty;
    for (int i = 0; i < 57; ++i) {
        sixty += e;
    }
    sixty += " ab";
    EXPECT_EQ(ShownTitle(sixtyOne, Charset::Utf8), sixty);
}

// Words must match whole and in order, so Pieter Jansen and Jansen Piet give nothing. The refused
// one-word name must not match either, or the bare Jansen in those texts would be found.
TEST(NamesInText, FindsWholeNamesWhateverTheCaseAndBlanks) {
    NamesInText names;
    EXPECT_TRUE(names.Add("Piet /Jansen/", 7));
    EXPECT_TRUE(names.Add("Jan /van Dijk/", 8));
    EXPECT_FALSE(names.Add("/Jansen/", 9));  // one word names too many
    struct Case {
        const char* text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"vader van Piet Jansen", {"Piet Jansen"}},
        {"vader van PIET   jansen, die leeft", {"PIET   jansen"}},
        {"(piet jansen)", {"piet jansen"}},
        {"Pieter Jansen", {}},
        {"Piet Jansens", {}},
        {"Piet", {}},
        {"Jansen Piet", {}},
        {"Jan van Dijk en Piet Jansen", {"Jan van Dijk", "Piet Jansen"}},
        {"Jan van Dijkstra", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        const std::string text = c.text;
        // The position and size count bytes of the text as written, not of a form with its case
        // and blanks evened out: PIET and jansen with three blanks between them are found as 13
        // bytes.
        names.Find(text, [&](std::size_t at, std::size_t size, const std::vector<std::uint32_t>& owners) {
            found.push_back(text.substr(at, size));
            // The two names added have one owner each, 7 and 8.
            EXPECT_EQ(owners.size(), 1u);
        });
        EXPECT_EQ(found, c.found) << c.text;
    }
}

// Names that differ only in case, blanks and slashes are one name, with its owners in the order
// added. A name that begins a longer one does not hide it: at the same Jan, first the shorter is
// told with owners 1 and 2, then the longer with 3.
TEST(NamesInText, KeepsEveryOwnerOfOneName) {
    NamesInText names;
    names.Add("Jan Jansen", 1);
    names.Add("jan  /JANSEN/", 2);
    names.Add("Jan Jansen de Jong", 3);
    std::vector<std::vector<std::uint32_t>> owners;
    names.Find("zoon Jan Jansen de Jong",
               [&](std::size_t, std::size_t, const std::vector<std::uint32_t>& o) { owners.push_back(o); });
    EXPECT_EQ(owners, (std::vector<std::vector<std::uint32_t>>{{1, 2}, {3}}));
}

// What the sieve gives the search of kept lines, in order, as a run tells it: "@X@ TAG" where a record
// begins, and each value that may name someone.
std::vector<std::string> SievedOf(const std::vector<std::string>& lines) {
    // One sieve takes all the lines in file order, because what it does with a line depends on
    // those before: the same NAME line is left out under INDI and given under FAM.
    MentionSieve sieve;
    std::vector<std::string> sieved;
    for (const std::string& line : lines) {
        // Tell comes first and may settle the line alone: for Value, the text from valueAt on is
        // what gets searched. Only Other goes on to Kept, and any other kind adds nothing.
        const MentionSieve::Told told = sieve.Tell(line);
        if (told.kind == MentionSieve::Told::Value) {
            sieved.push_back(line.substr(told.valueAt));
        } else if (told.kind == MentionSieve::Told::Other) {
            const MentionSieve::Seen seen = sieve.Kept(line);
            if (seen.kind == MentionSieve::Seen::Record) {
                sieved.push_back(std::string(seen.xref) + " " + std::string(seen.tag));
            }
            // Not an else: a line that begins a record can carry a value too. 0 @N1@ NOTE Piet
            // Jansen gives "@N1@ NOTE" and then "Piet Jansen".
            if (!seen.value.empty()) {
                sieved.push_back(std::string(seen.value));
            }
        }
    }
    return sieved;
}

// Leaving out an individual's NAME covers the deeper lines below it, so the level-2 NOTE there is
// not given, while the next level-1 NOTE is. A NOTE that holds only a pointer gives nothing. Tags
// are recognised in either case, but a record's tag is given as the line writes it.
TEST(MentionSieve, GivesTheValuesThatMayNameSomeone) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> sieved;
    };
    const Case cases[] = {
        {"an individual's own names are not searched, its notes are",
         {"0 @I1@ INDI", "1 NAME Piet /Jansen/", "2 GIVN Piet", "2 NOTE over de naam", "1 name Piet /Smit/",
          "1 NOTE vader van Klaas Smit", "2 CONT en Jan Bos"},
         {"@I1@ INDI", "vader van Klaas Smit", "en Jan Bos"}},
        {"dates, codes and pointers name nobody, in any letter case",
         {"0 @F1@ FAM", "1 HUSB @I1@", "1 MARR", "2 DATE 1 JAN 1900", "2 date 2 FEB 1901", "2 PLAC Leiden",
          "2 plac leiden", "1 SEX M", "1 _UID 0A1B", "1 RIN 12", "1 NOTE @N1@", "1 REFN Piet Jansen"},
         {"@F1@ FAM", "Leiden", "leiden"}},
        {"a NAME outside an individual is searched",
         {"0 @F2@ FAM", "1 NAME Piet /Jansen/", "2 NOTE x"},
         {"@F2@ FAM", "Piet /Jansen/", "x"}},
        {"values of level-0 lines and tags of other sizes",
         {"0 @N1@ NOTE Piet Jansen", "1 CONT en Klaas", "1 CONC sen", "1 _MYTAG Jan Bos", "1 AB x y",
          "1 ABCDE lang"},
         {"@N1@ NOTE", "Piet Jansen", "en Klaas", "sen", "Jan Bos", "x y", "lang"}},
        {"lines of an unusual shape are read all the same",
         {"0 @n2@ note tekst", "1\tNOTE met tab", "10 NOTE diep", "1  NOTE twee blanken", "0 @i2@  indi",
          "1 NAME Jan /Bos/", "1 NOTE x"},
         {"@n2@ note", "tekst", "met tab", "diep", "twee blanken", "@i2@ indi", "x"}},
    };
    for (const Case& c : cases) {
        // Each case gets a new sieve, so the record in which one case ends has no effect on the
        // next.
        EXPECT_EQ(SievedOf(c.lines), c.sieved) << c.what;
    }
}

}  // namespace
}  // namespace wiedhaak
