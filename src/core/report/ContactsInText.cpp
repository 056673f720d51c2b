// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContactsInText.h"

#include <array>
#include <cstring>

namespace wiedhaak {

namespace {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAlnum(char c) {
    return IsDigit(c) || IsLetter(c);
}
// What an address's local part holds.
constexpr bool IsLocal(char c) {
    return IsAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-' || c == '\'';
}

// The bytes a match may begin at, or that an address is found by.
constexpr std::array<bool, 256> kStarts = [] {
    std::array<bool, 256> starts{};
    for (const char c : {'@', '+', '0', '(', '2', '3', '4', '5', '6', '7', '8', '9'}) {
        starts[static_cast<unsigned char>(c)] = true;
    }
    return starts;
}();

// The address around the @ at at (the first of @@), from no earlier than from.
bool EmailAt(std::string_view text, std::size_t at, std::size_t from, ContactMatch& match) {
    std::size_t start = at;
    while (start > from && IsLocal(text[start - 1])) {
        --start;
    }
    while (start < at && text[start] == '.') {
        ++start;
    }
    if (start == at) {
        return false;
    }
    const std::size_t size = text.size();
    std::size_t end = at + (at + 1 < size && text[at + 1] == '@' ? 2 : 1);
    int labels = 0;
    bool lastLetters = false;
    std::size_t lastSize = 0;
    for (;;) {
        const std::size_t label = end;
        bool letters = true;
        while (end < size && (IsAlnum(text[end]) || text[end] == '-')) {
            letters = letters && IsLetter(text[end]);
            ++end;
        }
        if (end == label) {
            return false;
        }
        ++labels;
        lastLetters = letters;
        lastSize = end - label;
        // A dot ends a sentence as often as it parts labels.
        if (end + 1 < size && text[end] == '.' && IsAlnum(text[end + 1])) {
            ++end;
            continue;
        }
        break;
    }
    if (labels < 2 || !lastLetters || lastSize < 2) {
        return false;
    }
    match = {start, end - start, ContactKind::Email};
    return true;
}

// Whether a number may begin after the byte before it: not within a word, a path or another number.
bool FreeBefore(std::string_view text, std::size_t at) {
    if (at == 0) {
        return true;
    }
    const char before = text[at - 1];
    if (IsAlnum(before) || before == '_' || before == '/' || before == '\\' || before == '@' ||
        before == '+') {
        return false;
    }
    // Bytes of a letter beyond ASCII, but a no-break space.
    if (static_cast<unsigned char>(before) >= 0x80 && static_cast<unsigned char>(before) != 0xA0) {
        return false;
    }
    const bool joins = before == '.' || before == ',' || before == ':' || before == '-';
    return !(joins && at >= 2 && IsDigit(text[at - 2]));
}

// Whether a number may end before the byte at end.
bool FreeAfter(std::string_view text, std::size_t end) {
    if (end == text.size()) {
        return true;
    }
    const char after = text[end];
    if (IsAlnum(after) || after == '_' || after == '/' || after == '\\' || after == '@') {
        return false;
    }
    if (static_cast<unsigned char>(after) >= 0x80 && static_cast<unsigned char>(after) != 0xA0 &&
        static_cast<unsigned char>(after) != 0xC2) {
        return false;
    }
    const bool joins = after == '.' || after == ',' || after == ':' || after == '-';
    return !(joins && end + 1 < text.size() && IsDigit(text[end + 1]));
}

// The value of a group of digits.
int GroupValue(std::string_view text, std::size_t at, std::size_t size) {
    int value = 0;
    for (std::size_t i = at; i < at + size; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The number that begins at start (a +, a 0 or a parenthesis), and where it ends.
bool PhoneAt(std::string_view text, std::size_t start, std::size_t& end) {
    const std::size_t size = text.size();
    const auto digitAt = [&](std::size_t i, char lowest) {
        return i < size && text[i] >= lowest && text[i] <= '9';
    };
    std::size_t i = start;
    bool international = false;
    bool parenthesis = false;
    if (text[i] == '+') {
        ++i;
        international = true;
    } else if (text[i] == '(') {
        ++i;
        parenthesis = true;
        if (!digitAt(i, '0') || text[i] != '0') {
            return false;
        }
    } else if (digitAt(i + 1, '0') && text[i + 1] == '0') {
        i += 2;
        international = true;
    }
    if (international ? !digitAt(i, '1') : !digitAt(i + 1, '1')) {
        return false;
    }
    constexpr int kGroupsKept = 3;
    std::size_t groupAt[kGroupsKept] = {};
    std::size_t groupSize[kGroupsKept] = {};
    int groups = 0;
    std::size_t digits = 0;
    for (;;) {
        const std::size_t group = i;
        while (i < size && IsDigit(text[i])) {
            ++i;
        }
        if (groups < kGroupsKept) {
            groupAt[groups] = group;
            groupSize[groups] = i - group;
        }
        ++groups;
        digits += i - group;
        if (international ? digits > 15 : digits >= 10) {
            break;
        }
        std::size_t next = i;
        if (parenthesis) {
            // The area code between parentheses, and a blank or none after it.
            if (next >= size || text[next] != ')') {
                return false;
            }
            parenthesis = false;
            ++next;
            next += next < size && text[next] == ' ';
        } else if (international && groups == 1 &&
                   (text.substr(next, 2) == " (" || (next < size && text[next] == '('))) {
            // After the country's code: the trunk's (0), which is no digit of the number, or an area code.
            next += text[next] == ' ' ? 2 : 1;
            const std::size_t area = next;
            while (next < size && IsDigit(text[next])) {
                ++next;
            }
            if (next == area || next >= size || text[next] != ')') {
                break;
            }
            if (text.substr(area, next - area) != "0") {
                if (groups < kGroupsKept) {
                    groupAt[groups] = area;
                    groupSize[groups] = next - area;
                }
                ++groups;
                digits += next - area;
            }
            ++next;
            next += next < size && text[next] == ' ';
        } else if (text.substr(next, 3) == " - ") {
            next += 3;
        } else if (next < size && (text[next] == ' ' || text[next] == '-')) {
            ++next;
        } else {
            break;
        }
        if (!digitAt(next, '0')) {
            break;
        }
        i = next;
    }
    if (international ? digits < 9 || digits > 15 : digits != 10) {
        return false;
    }
    if (!FreeAfter(text, i)) {
        return false;
    }
    // A date in digits, day, month and a year of four, with more digits after it.
    if (groups >= 3 && groupSize[0] <= 2 && groupSize[1] <= 2 && groupSize[2] == 4) {
        const int day = GroupValue(text, groupAt[0], groupSize[0]);
        const int month = GroupValue(text, groupAt[1], groupSize[1]);
        const int year = GroupValue(text, groupAt[2], groupSize[2]);
        if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1500 && year <= 2100) {
            return false;
        }
    }
    end = i;
    return true;
}

// A number as the United States and Canada write it, "(216) 237-5364" or "757-555-1212": an area code and
// an exchange that begin with 2 to 9.
bool NorthAmericanAt(std::string_view text, std::size_t start, std::size_t& end) {
    const auto digits = [&](std::size_t at, std::size_t count) {
        if (at + count > text.size() || text[at] < '2') {
            return false;
        }
        for (std::size_t i = at; i < at + count; ++i) {
            if (!IsDigit(text[i])) {
                return false;
            }
        }
        return true;
    };
    std::size_t i = start;
    if (text[i] == '(') {
        if (!digits(i + 1, 3) || i + 4 >= text.size() || text[i + 4] != ')') {
            return false;
        }
        i += 5;
        i += i < text.size() && text[i] == ' ';
    } else {
        if (!digits(i, 3) || i + 3 >= text.size() || text[i + 3] != '-') {
            return false;
        }
        i += 4;
    }
    if (!digits(i, 3) || i + 3 >= text.size() || text[i + 3] != '-') {
        return false;
    }
    i += 4;
    for (std::size_t last = i; i < last + 4; ++i) {
        if (i >= text.size() || !IsDigit(text[i])) {
            return false;
        }
    }
    if (!FreeAfter(text, i)) {
        return false;
    }
    end = i;
    return true;
}

}  // namespace

bool MayHoldContact(std::string_view text) {
    const std::size_t size = text.size();
    if (size < 8) {
        // Too short for a number; an address needs its @.
        return text.find('@') != std::string_view::npos;
    }
    // Eight bytes at a time, the last eight overlapping those before: a byte counted twice only makes a text
    // looked through that need not have been.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    std::uint64_t digits = 0;
    std::uint64_t ats = 0;
    const auto eight = [&](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        // A byte below 0x80 is a digit where it is at least '0' and not at least ':'.
        const std::uint64_t seven = word | kHigh;
        const std::uint64_t digit = (seven - '0' * kOnes) & ~(seven - ':' * kOnes) & ~word & kHigh;
        digits += ((digit >> 7) * kOnes) >> 56;
        const std::uint64_t at_ = word ^ ('@' * kOnes);
        ats |= (at_ - kOnes) & ~at_ & kHigh;
    };
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        eight(at);
    }
    eight(size - 8);
    return ats != 0 || digits >= 9;
}

bool NextContact(std::string_view text, std::size_t from, ContactMatch& match) {
    const std::size_t size = text.size();
    for (std::size_t at = from; at < size; ++at) {
        const char c = text[at];
        if (!kStarts[static_cast<unsigned char>(c)]) {
            continue;
        }
        if (c == '@') {
            // The second @ of @@ was looked at with the first.
            if ((at == 0 || text[at - 1] != '@') && EmailAt(text, at, from, match)) {
                return true;
            }
            continue;
        }
        std::size_t end = 0;
        if (FreeBefore(text, at) &&
            ((c != '+' && c != '0' && c != '(')
                 ? NorthAmericanAt(text, at, end)
                 : PhoneAt(text, at, end) || (c == '(' && NorthAmericanAt(text, at, end)))) {
            // Digits before an @ are an address's, found at its @.
            std::size_t after = end;
            while (after < size && IsLocal(text[after])) {
                ++after;
            }
            if (after == size || text[after] != '@') {
                match = {at, end - at, ContactKind::Phone};
                return true;
            }
        }
    }
    return false;
}

std::string ShownContact(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        shown += text[i];
        if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') {
            ++i;
        }
    }
    return shown;
}

}  // namespace wiedhaak
