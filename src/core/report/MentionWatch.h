// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ContactsInText.h"
#include "GedcomLine.h"
#include "NamesInText.h"
#include "RecordReport.h"
#include "TextOps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// The letters of a tag of up to four as one word.
constexpr std::uint32_t TagWord(std::string_view tag) {
    std::uint32_t word = 0;
    for (const char c : tag) {
        word = word << 8 | static_cast<unsigned char>(c);
    }
    return word;
}

// The tags whose values hold a date, a time, a sex, a number or a code, as TagWord has them, each in the slot
// NamelessSlot gives it in a table of 32.
constexpr unsigned kNamelessBits = 5;
constexpr std::size_t NamelessSlot(std::uint32_t word) {
    return static_cast<std::uint32_t>(word * 0xD8F16ADFu) >> (32 - kNamelessBits);
}
constexpr std::array<std::uint32_t, std::size_t{1} << kNamelessBits> kNamelessTags = [] {
    std::array<std::uint32_t, std::size_t{1} << kNamelessBits> table{};
    for (const std::string_view tag : {"SEX", "RIN", "AFN", "UID", "DATE", "TIME", "_UID", "REFN", "RESN",
                                       "QUAY", "LATI", "LONG", "FORM", "CHAR", "VERS"}) {
        // Two tags in one slot would not compile: a throw is no constant expression.
        if (table[NamelessSlot(TagWord(tag))] != 0) {
            throw "two tags in one slot";
        }
        table[NamelessSlot(TagWord(tag))] = TagWord(tag);
    }
    return table;
}();

// Which values of the lines a run keeps may name someone: the value of each line, except in the names of an
// individual who stays (a level-1 NAME with the lines below it), which are its own, pointers, and the values
// of tags that hold a date, a time, a sex, a number or a code. Told line by line, in the order of the file.
class MentionSieve {
public:
    // What a kept line is to the search.
    // How a value goes on the one before it: a CONC or CONT line's.
    enum class Joins : std::uint8_t { No, Conc, Cont };

    struct Seen {
        enum Kind : std::uint8_t { Nothing, Record, Value };
        Kind kind = Nothing;
        Joins joins = Joins::No;
        std::string_view xref;   // of a level-0 line
        std::string_view tag;    // of a level-0 line
        std::string_view value;  // of a Value
        bool publicText = false;  // an archive's or the writing program's, whose addresses are public
    };

    // What Tell finds a kept line to be: one that can name nobody, one of the short shape whose value (from
    // valueAt) may name someone, or any other line, which Kept reads.
    struct Told {
        enum Kind : std::uint8_t { Nothing, Value, Other };
        Kind kind;
        std::size_t valueAt = 0;
        Joins joins = Joins::No;
        bool publicText = false;
    };

    // Tells the next kept line apart, the short shape here without a call: a one-digit level above 0, a
    // blank and a tag of three or four bytes, read as one word and told by it, and a blank or the end.
    Told Tell(std::string_view line) {
        const std::size_t size = line.size();
        if (size < 5 || static_cast<unsigned char>(line[0] - '1') >= 9 || line[1] != ' ' || line[2] == '@') {
            return {Told::Other};
        }
        // The tag's bytes and the one after them, as TagWord has them: three and a blank, or four. Read
        // without a loop, whose end a processor guesses wrong where tags of three and four letters mix.
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(line[i]));
        };
        const std::uint32_t fifth = size > 5 ? byte(5) : ' ';
        const std::uint32_t four = byte(2) << 24 | byte(3) << 16 | byte(4) << 8 | fifth;
        const bool three = fifth == ' ';
        if (!three && size > 6 && line[6] != ' ') {
            return {Told::Other};
        }
        const std::uint32_t tagBytes = three ? four | 0xFF : four;
        if (HasBlankByte(tagBytes)) {
            return {Told::Other};
        }
        const std::uint32_t word = UpperTagBytes(three ? four >> 8 : four);
        if (watched_ != 0) {
            if (line[0] == '1') {
                inWatched_ = word == watched_;
            }
            if (inWatched_ && individual_) {
                return {Told::Nothing};
            }
        }
        // A pointer names nobody.
        const std::size_t valueAt = three ? 6 : 7;
        if (size <= valueAt || !MayName(word) || (line[valueAt] == '@' && line.back() == '@')) {
            return {Told::Nothing};
        }
        return {Told::Value, valueAt, JoinsOf(word), PublicText()};
    }

    // A kept line that Tell gives to Kept: a level-0 line starts a record.
    Seen Kept(std::string_view line) {
        if (std::optional<Seen> record = CommonRecordStart(line)) {
            return *record;
        }
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        if (!level) {
            return {};
        }
        std::string_view xref;
        const std::string_view tag = TagOfLine(line, at, &xref);
        Seen seen;
        if (*level == 0) {
            seen.kind = Seen::Record;
            seen.xref = xref;
            seen.tag = tag;
            Begin(tag);
        } else {
            if (watched_ != 0 && (*level == 1 || !inWatched_)) {
                inWatched_ = *level == 1 && tag.size() <= 4 && UpperTagWord(tag) == watched_;
            }
            if ((inWatched_ && individual_) || (tag.size() <= 4 && !MayName(UpperTagWord(tag)))) {
                return {};
            }
            if (tag.size() == 4) {
                seen.joins = JoinsOf(UpperTagWord(tag));
            }
        }
        seen.publicText = PublicText();
        return at + 1 < line.size() ? ValueOf(line.substr(at + 1), seen) : seen;
    }

private:
    static Joins JoinsOf(std::uint32_t upperTag) {
        return upperTag == TagWord("CONC") ? Joins::Conc : upperTag == TagWord("CONT") ? Joins::Cont : Joins::No;
    }

    // Whether one of the four bytes is a blank (a code up to 32, as IsBlank has it).
    static bool HasBlankByte(std::uint32_t bytes) {
        return ((bytes - 0x21212121u) & ~bytes & 0x80808080u) != 0;
    }

    // The letters of a tag of up to four bytes, as TagWord has them, a to z upper-cased: clearing bit 5 of
    // each byte does that and changes no other byte a tag holds but digits, which no tag told apart here has.
    static std::uint32_t UpperTagBytes(std::uint32_t word) { return word & 0xDFDFDFDFu; }

    // The letters of a tag of up to four, a to z upper-cased, as TagWord has them.
    static std::uint32_t UpperTagWord(std::string_view tag) {
        std::uint32_t word = 0;
        for (const char c : tag) {
            word = word << 8 | static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        return word;
    }

    // Whether a value of the tag (as UpperTagWord has it) can hold a name: not one that holds a date, a time,
    // a sex, a number or a code: one look into kNamelessTags, where a chain of comparisons took guesses a
    // processor often got wrong.
    static bool MayName(std::uint32_t word) { return kNamelessTags[NamelessSlot(word)] != word; }

    // A level-0 line as nearly all are written, "0 @X@ TAG" and maybe a blank and a value; nothing for any
    // other, which ReadLevel and TagOfLine read.
    std::optional<Seen> CommonRecordStart(std::string_view line) {
        const char* const data = line.data();
        const std::size_t size = line.size();
        if (size < 7 || data[0] != '0' || data[1] != ' ' || data[2] != '@') {
            return std::nullopt;
        }
        // The cross-reference ends at the first @ after its first, and a blank follows; none stands in it.
        const auto* close = static_cast<const char*>(std::memchr(data + 3, '@', size - 3));
        const std::size_t blank = close ? static_cast<std::size_t>(close - data) + 1 : size;
        if (blank == 4 || blank + 1 >= size || data[blank] != ' ' || data[blank + 1] == '@' ||
            std::memchr(data + 3, ' ', blank - 4) || std::memchr(data, '\t', size)) {
            return std::nullopt;
        }
        const auto* tagEnd = static_cast<const char*>(std::memchr(data + blank + 1, ' ', size - blank - 1));
        const std::size_t end = tagEnd ? static_cast<std::size_t>(tagEnd - data) : size;
        if (end == blank + 1) {
            return std::nullopt;
        }
        Seen seen;
        seen.kind = Seen::Record;
        seen.xref = line.substr(2, blank - 2);
        seen.tag = line.substr(blank + 1, end - blank - 1);
        Begin(seen.tag);
        seen.publicText = PublicText();
        return end + 1 < size ? ValueOf(line.substr(end + 1), seen) : seen;
    }

    // The value, unless it is a pointer, which names nobody.
    static Seen ValueOf(std::string_view value, Seen seen) {
        if (value.front() != '@' || value.back() != '@') {
            seen.value = value;
            if (seen.kind == Seen::Nothing) {
                seen.kind = Seen::Value;
            }
        }
        return seen;
    }

    // A record begins with this tag: an individual's names are its own; the text of an archive and of the
    // program that wrote the file (the header's SOUR) is public, and holds their own address.
    void Begin(std::string_view tag) {
        individual_ = EqualsUpperCased(tag, "INDI");
        archive_ = EqualsUpperCased(tag, "REPO");
        header_ = EqualsUpperCased(tag, "HEAD");
        watched_ = individual_ ? TagWord("NAME") : header_ ? TagWord("SOUR") : 0;
        inWatched_ = false;
    }
    bool PublicText() const { return archive_ || (header_ && inWatched_); }

    bool individual_ = false;
    bool archive_ = false;
    bool header_ = false;
    std::uint32_t watched_ = 0;  // the level-1 tag whose structure is told apart in this record
    bool inWatched_ = false;     // in that structure: an individual's NAME, the header's SOUR
};

// Looks for the names of those who went in the values MentionSieve lets through, as the file means the text:
// a value with the CONC and CONT lines that follow it joined to it (CONC without a break, CONT with one), so
// that a name split over two lines is found; and keeps, per line, where it found them.
class MentionWatch {
public:
    explicit MentionWatch(const NamesInText& names) : names_(names) {}

    // A record begins, with this cross-reference and tag.
    void Record(std::string_view xref, std::string_view tag) {
        Flush();
        ++recordNumber_;
        xref_ = xref;
        tag_ = tag;
    }
    // The value of the line with this number (from 1), in the record begun last, public where an archive's
    // or the writing program's; valid until Keep or the next call.
    void Value(std::string_view value, std::uint64_t number, bool publicText = false) {
        Flush();
        text_ = value;
        publicText_ = publicText;
        owned_ = false;
        lines_.clear();
        lines_.push_back({0, number});
    }
    // The value of a CONC (lineBreak false) or CONT line right after the line given last, which it goes on.
    void Joined(std::string_view value, std::uint64_t number, bool lineBreak) {
        if (lines_.empty()) {
            Value(value, number);
            return;
        }
        Own();
        if (lineBreak) {
            joined_ += '\n';
        }
        lines_.push_back({joined_.size(), number});
        joined_ += value;
        text_ = joined_;
    }
    // Keeps the text given last, which a joined line may still go on, past the memory it stands in.
    void Keep() { Own(); }
    // Looks through the text given last; Record and Value do this by themselves.
    void Flush() {
        if (lines_.empty()) {
            return;
        }
        std::size_t line = 0;
        names_.Find(text_, [&](std::size_t start, std::size_t size, const std::vector<std::uint32_t>& owners) {
            // Found in the order of their starts: the line of each is the last one begun before it.
            while (line + 1 < lines_.size() && lines_[line + 1].first <= start) {
                ++line;
            }
            Found(lines_[line].second, owners, text_.substr(start, size));
        });
        if (!publicText_) {
            line = 0;
            FindContacts(text_, [&](const ContactMatch& match) {
                while (line + 1 < lines_.size() && lines_[line + 1].first <= match.start) {
                    ++line;
                }
                Found(lines_[line].second, match.kind, text_.substr(match.start, match.size));
            });
        }
        lines_.clear();
    }

    // The lines found, in the order of the file, and the records they stand in. After the last Flush.
    const std::vector<NameMention>& Found() const { return found_; }
    const std::vector<ContactMention>& Contacts() const { return contacts_; }
    const std::vector<MentionRecord>& Records() const { return records_; }

private:
    void Own() {
        if (!owned_) {
            joined_.assign(text_);
            text_ = joined_;
            owned_ = true;
        }
    }

    // The record is kept once, with its first mention; its number among those kept.
    std::uint32_t RecordKept() {
        if (records_.empty() || recordKept_ != recordNumber_) {
            records_.push_back({xref_, tag_});
            recordKept_ = recordNumber_;
        }
        return static_cast<std::uint32_t>(records_.size() - 1);
    }

    void Found(std::uint64_t number, ContactKind kind, std::string_view text) {
        const std::uint32_t record = RecordKept();
        // A line's addresses are one mention, its numbers another, whichever it names first.
        ContactMention* mention = nullptr;
        for (std::size_t back = contacts_.size(); back > 0 && contacts_[back - 1].line == number; --back) {
            if (contacts_[back - 1].kind == kind) {
                mention = &contacts_[back - 1];
            }
        }
        if (!mention) {
            // The addresses of a line before its numbers.
            auto at = contacts_.end();
            if (kind == ContactKind::Email && at != contacts_.begin() && (at - 1)->line == number) {
                --at;
            }
            mention = &*contacts_.insert(at, ContactMention{number, record, kind, {}, 0});
        }
        if (mention->texts.size() < ContactMention::kTextsKept) {
            mention->texts.emplace_back(text);
        } else {
            ++mention->more;
        }
    }

    void Found(std::uint64_t number, const std::vector<std::uint32_t>& owners, std::string_view name) {
        const std::uint32_t record = RecordKept();
        if (found_.empty() || found_.back().line != number) {
            found_.push_back({number, record, {}, 0});
        }
        NameMention& mention = found_.back();
        if (mention.names.size() < NameMention::kNamesKept) {
            mention.names.push_back({&owners, std::string(name)});
        } else {
            ++mention.more;
        }
    }

    const NamesInText& names_;
    std::string xref_;  // of the record the lines stand in
    std::string tag_;
    std::uint64_t recordNumber_ = 0;  // of that record, counted from 1
    std::uint64_t recordKept_ = 0;    // the last of those kept in records_
    std::string_view text_;           // given last, not looked through yet
    bool publicText_ = false;         // whose addresses and numbers are public
    std::string joined_;              // its own copy, once a line joined it or it was kept
    bool owned_ = false;
    std::vector<std::pair<std::size_t, std::uint64_t>> lines_;  // in text_: where each line begins, its number
    std::vector<NameMention> found_;
    std::vector<ContactMention> contacts_;
    std::vector<MentionRecord> records_;
};

}  // namespace wiedhaak
