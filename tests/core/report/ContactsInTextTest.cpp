// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContactsInText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {
namespace {

// The matches in a text, as "e:" or "t:" and the text matched.
std::vector<std::string> Found(std::string_view text) {
    std::vector<std::string> found;
    FindContacts(text, [&](const ContactMatch& match) {
        found.push_back((match.kind == ContactKind::Email ? "e:" : "t:") +
                        std::string(text.substr(match.start, match.size)));
    });
    return found;
}

struct Case {
    std::string_view text;
    std::vector<std::string> found;
};

TEST(ContactsInText, FindsAddressesAndNumbersAsPeopleWriteThem) {
    const Case cases[] = {
        // E-mail, with the @@ a GEDCOM file writes for an @, and the dot that ends a sentence.
        {"mail piet.jansen@example.nl voor meer", {"e:piet.jansen@example.nl"}},
        {"piet@@example.nl", {"e:piet@@example.nl"}},
        {"Schrijf naar: m.de-vries+stamboom@mail.co.uk.", {"e:m.de-vries+stamboom@mail.co.uk"}},
        {"<jan_01@xs4all.nl>, (ans@ziggo.nl)", {"e:jan_01@xs4all.nl", "e:ans@ziggo.nl"}},
        // Dutch mobile and landline numbers, with blanks, dashes and parentheses.
        {"bel Piet: 06-12345678", {"t:06-12345678"}},
        {"0612345678", {"t:0612345678"}},
        {"tel. 06 1234 5678 of 06 - 123 456 78", {"t:06 1234 5678", "t:06 - 123 456 78"}},
        {"020-1234567 en 0299 123456", {"t:020-1234567", "t:0299 123456"}},
        {"(020) 123 45 67, (0299)123456", {"t:(020) 123 45 67", "t:(0299)123456"}},
        {"06-12345678 06-87654321", {"t:06-12345678", "t:06-87654321"}},
        // +31 and other countries, also with 00 and the trunk's (0).
        {"+31 6 12345678", {"t:+31 6 12345678"}},
        {"+31612345678.", {"t:+31612345678"}},
        {"+31 (0)20 1234567", {"t:+31 (0)20 1234567"}},
        {"+44 20 7946 0958; +1 555-123-4567", {"t:+44 20 7946 0958", "t:+1 555-123-4567"}},
        {"0031 6 12345678 of 0049 30 1234567", {"t:0031 6 12345678", "t:0049 30 1234567"}},
        {"tel:+32-3-123-45-67", {"t:+32-3-123-45-67"}},
        {"+1 (555) 555-1212", {"t:+1 (555) 555-1212"}},
        // The United States' and Canada's own forms.
        {"(216) 237-5364 of 757-555-1212", {"t:(216) 237-5364", "t:757-555-1212"}},
        // Both in one text, in the order they stand.
        {"06-12345678 piet@example.nl", {"t:06-12345678", "e:piet@example.nl"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Found(c.text), c.found) << c.text;
    }
}

TEST(ContactsInText, TakesNoDateYearCodeOrIdentifierForOne) {
    const std::string_view texts[] = {
        // Pointers and the escape of an @ that is no address.
        "@I1@", "zie @I12@ en @F3@", "x@I12@", "@#DJULIAN@ 1700", "naam@", "@example.nl", "a@b", "a@b.c",
        "piet@example.nl2",
        // Dates, years and ranges, also beside other numbers.
        "12-05-1890", "06-12-1890", "06-12-1890 12", "06 12 1890 1234", "1850-1900", "+ 12-05-1890 1891",
        "+12-05-1890 1891", "05.12.1890", "01/05/1890", "1890 0612", "0812",
        // Numbers in words, paths, decimals, times and other numbers.
        "RG11/0612345678", "C:\\foto\\0612345678.jpg", "IMG_0612345678", "a0612345678", "0612345678b",
        "3.0612345678", "3,0612345678", "12:0612345678", "0612345678:30", "1-0612345678", "0612345678.5",
        "06123456789", "061234567", "+31 6 1234", "+31 6 12345678 12345678", "00 31 6",
        // Place codes, postcodes and identifiers.
        "Amsterdam, 0363, Noord-Holland", "1012 AB Amsterdam", "FamilySearch LZ1X-0B2", "0A1B2C3D4E5F",
        "0612345678@example", "0,50 gulden", "0-0-0",
        // Numbers of three, three and four that are no North American telephone number.
        "123-456-7890", "757-155-1212", "1757-555-1212", "757-555-12123", "(216)237-536", "1850-1900-2000"};
    for (const std::string_view text : texts) {
        EXPECT_EQ(Found(text), std::vector<std::string>{}) << text;
    }
}

// Wherever in a longer text it stands, and beside bytes beyond ASCII, which are no digits.
TEST(ContactsInText, FindsOneWhereverItStands) {
    for (std::size_t before = 0; before < 20; ++before) {
        for (std::size_t after = 0; after < 20; ++after) {
            const std::string pad = std::string(before, '\xE9') + ' ';
            EXPECT_EQ(Found(pad + "0612345678 " + std::string(after, 'x')),
                      std::vector<std::string>{"t:0612345678"})
                << before << ' ' << after;
            EXPECT_EQ(Found(pad + "a@b.nl " + std::string(after, '\xB9')),
                      std::vector<std::string>{"e:a@b.nl"})
                << before << ' ' << after;
        }
    }
    // Bytes that are digits but for their highest bit are none.
    EXPECT_EQ(Found("\xB0\xB6\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8 06-1234567"), std::vector<std::string>{});
}

TEST(ContactsInText, FindsTheAddressOfDigitsAtItsAt) {
    // Digits before an @ are the address's own, not a number.
    EXPECT_EQ(Found("0612345678@example.nl"), std::vector<std::string>{"e:0612345678@example.nl"});
}

TEST(ContactsInText, ShowsAnEscapedAtAsOne) {
    EXPECT_EQ(ShownContact("piet@@example.nl"), "piet@example.nl");
    EXPECT_EQ(ShownContact("piet@example.nl"), "piet@example.nl");
    EXPECT_EQ(ShownContact("06-12345678"), "06-12345678");
}

}  // namespace
}  // namespace wiedhaak
