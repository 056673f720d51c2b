// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wiedhaak {

// E-mail addresses and telephone numbers in the text of a line that stays: a note "bel Piet: 06-12345678"
// tells about someone alive as much as a submitter's PHON line does. Found to be shown, never removed.

enum class ContactKind : std::uint8_t { Email, Phone };

struct ContactMatch {
    std::size_t start = 0;
    std::size_t size = 0;
    ContactKind kind = ContactKind::Email;
};

// The first e-mail address or telephone number that begins at from or after it, in the order they begin.
//
// An e-mail address: a local part, an @ (written @@ in GEDCOM text, where a single @ begins a pointer), and
// a domain of at least two labels, the last of two letters or more. A pointer ("@I1@") is none.
//
// A telephone number: a Dutch one of ten digits from a 0 ("06-12345678", "020 123 45 67", "(0299)
// 123456"), or an international one from + or 00 with nine to fifteen digits ("+31 6 12345678", "+31 (0)20
// 1234567", "+1 (555) 555-1212", "0044 20 7946 0958"); one of the United States and Canada ("(216)
// 237-5364", "757-555-1212"); its digits in groups with a blank, a dash or " - " between them. Not
// taken: a number within a word, a path or another number (a letter, digit, _, /, \, @ or a decimal point
// beside it), and a date written with its digits ("06-12-1890 12"), which is how a year or a date often
// stands beside other numbers.
bool NextContact(std::string_view text, std::size_t from, ContactMatch& match);

// Whether the text may hold one: an @, or the nine digits the shortest number has. Most values of a file
// have neither, and are passed over at a few instructions a byte.
bool MayHoldContact(std::string_view text);

// Calls found(match) for every address and number in the text, in order.
template <class Found>
void FindContacts(std::string_view text, Found&& found) {
    if (!MayHoldContact(text)) {
        return;
    }
    ContactMatch match;
    std::size_t from = 0;
    while (NextContact(text, from, match)) {
        found(match);
        from = match.start + match.size;
    }
}

// A match as shown: an @@ as the @ it stands for.
std::string ShownContact(std::string_view text);

}  // namespace wiedhaak
