// SPDX-License-Identifier: GPL-3.0-or-later
#include "Census.h"

#include "TextOps.h"
#include "Utf16LineReader.h"

#include <algorithm>
#include <string_view>

namespace wiedhaak {

namespace {

constexpr std::string_view kCrossReferenceMark = "@..@ ";

// Lines per key, in an open-addressing table: the keys are few and short, and a key is looked up for
// every line, so a cheap hash and no division matter here.
class KeyCounts {
public:
    // Counts a line of the key; false, counting nothing, for a new key when the table is full.
    bool Add(std::string_view key) {
        std::uint64_t hash = Hash(key);
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.lines == 0) {
                if (used_ == kCensusMaxKeys) {
                    return false;
                }
                slot = Slot{hash, std::string(key), 1};
                if (++used_ * 2 > slots_.size()) {
                    Grow();
                }
                return true;
            }
            if (slot.hash == hash && slot.key == key) {
                ++slot.lines;
                return true;
            }
        }
    }

    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Slot& slot : slots_) {
            if (slot.lines > 0) {
                visit(slot.key, slot.lines);
            }
        }
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::string key;
        std::uint64_t lines = 0;  // 0: the slot is free
    };

    static std::uint64_t Hash(std::string_view key) {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (char c : key) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        return hash ^ (hash >> 29);
    }

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        std::size_t mask = slots_.size() - 1;
        for (Slot& slot : old) {
            if (slot.lines > 0) {
                std::size_t i = slot.hash & mask;
                while (slots_[i].lines != 0) {
                    i = (i + 1) & mask;
                }
                slots_[i] = std::move(slot);
            }
        }
    }

    std::vector<Slot> slots_ = std::vector<Slot>(256);
    std::size_t used_ = 0;
};

// Counts lines by their key "level tag", without building a string for most lines: the key is the span
// of the line from the level to the end of the tag when one blank stands between them.
class Counter {
public:
    void Add(std::string_view trimmed) {
        auto word = [&trimmed](std::size_t from) {
            while (from < trimmed.size() && IsBlank(trimmed[from])) {
                ++from;
            }
            std::size_t end = from;
            while (end < trimmed.size() && !IsBlank(trimmed[end])) {
                ++end;
            }
            return std::pair(from, end);
        };
        // A word longer than kCensusMaxWord counts by its first characters, so that no line, however long,
        // makes a long key.
        auto kept = [&trimmed](std::size_t begin, std::size_t end) {
            return trimmed.substr(begin, std::min(end - begin, kCensusMaxWord));
        };
        auto [levelBegin, levelEnd] = word(0);
        auto [tagBegin, tagEnd] = word(levelEnd);
        std::string_view level = kept(levelBegin, levelEnd);
        std::string_view tag = kept(tagBegin, tagEnd);
        bool whole = level.size() == levelEnd - levelBegin && tag.size() == tagEnd - tagBegin;
        if (tag.size() > 1 && tag.front() == '@' && tag.back() == '@') {
            auto [nextBegin, nextEnd] = word(tagEnd);
            key_.assign(level).append(" ").append(kCrossReferenceMark).append(kept(nextBegin, nextEnd));
            Count(key_);
        } else if (whole && (tag.empty() || tagBegin == levelEnd + 1)) {
            Count(trimmed.substr(0, tag.empty() ? levelEnd : tagEnd));
        } else {
            key_.assign(level).append(" ").append(tag);
            Count(key_);
        }
    }

    std::vector<CensusEntry> Entries() const {
        std::vector<CensusEntry> entries;
        counts_.ForEach([&entries](const std::string& key, std::uint64_t lines) {
            std::size_t blank = key.find(' ');
            entries.push_back(CensusEntry{key.substr(0, blank),
                                          blank == std::string::npos ? "" : key.substr(blank + 1), lines});
        });
        auto isNumber = [](const std::string& text) {
            return !text.empty() &&
                   std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        std::sort(entries.begin(), entries.end(), [&](const CensusEntry& a, const CensusEntry& b) {
            bool aNumber = isNumber(a.level);
            bool bNumber = isNumber(b.level);
            if (a.level != b.level) {
                if (aNumber != bNumber) {
                    return aNumber;
                }
                if (aNumber && a.level.size() != b.level.size()) {
                    return a.level.size() < b.level.size();
                }
                return a.level < b.level;
            }
            return a.lines != b.lines ? a.lines > b.lines : a.tag < b.tag;
        });
        return entries;
    }

    // Lines whose level and tag came after the table was full.
    std::uint64_t Others() const { return others_; }

private:
    void Count(std::string_view key) {
        if (!counts_.Add(key)) {
            ++others_;
        }
    }

    KeyCounts counts_;
    std::string key_;
    std::uint64_t others_ = 0;
};

void CountBreak(Census& census, LineBreak lineBreak) {
    switch (lineBreak) {
        case LineBreak::Lf:
            ++census.lfBreaks;
            break;
        case LineBreak::CrLf:
            ++census.crLfBreaks;
            break;
        case LineBreak::Cr:
            ++census.crBreaks;
            break;
        case LineBreak::None:
            break;
    }
}

// Of a line longer than may be held, only its first part is looked at; the rest is passed over.
template <typename Reader, typename ToText>
void CountLines(Reader& reader, Census& census, ToText toText) {
    Counter counter;
    while (!reader.AtEnd()) {
        auto trimmed = Trimmed(reader.ReadLine());
        ++census.lines;
        if (!trimmed.empty()) {
            std::string_view text = toText(trimmed);
            counter.Add(text);
            if (census.declaredCharset.empty() && text.substr(0, 7) == "1 CHAR ") {
                census.declaredCharset = std::string(Trimmed(text.substr(7)).substr(0, kCensusMaxWord));
            }
        }
        reader.PassOverRestOfCutLine();
        CountBreak(census, reader.LastBreak());
    }
    census.entries = counter.Entries();
    census.otherLines = counter.Others();
}

}  // namespace

Census TakeCensus(LineReader& input) {
    Census census;
    census.encoding = input.DetectEncoding();
    if (census.encoding.encoding == TextEncoding::Utf16LE ||
        census.encoding.encoding == TextEncoding::Utf16BE) {
        Utf16LineReader reader(input, census.encoding.encoding == TextEncoding::Utf16BE,
                               input.HeldSize() / 2);
        std::string text;
        CountLines(reader, census, [&text](std::u16string_view line) {
            text = Utf8FromUtf16(line);
            return std::string_view(text);
        });
    } else {
        CountLines(input, census, [](std::string_view line) { return line; });
    }
    return census;
}

}  // namespace wiedhaak
