// SPDX-License-Identifier: GPL-3.0-or-later
#include "Census.h"

#include "GedcomLine.h"
#include "LineBreaks.h"
#include "TextOps.h"
#include "Utf16LineReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wiedhaak {

namespace {

constexpr std::string_view kCrossReferenceMark = "@..@ ";

// Lines per key, in an open-addressing table: the keys are few and short, and a key is looked up for
// every line, so a cheap hash and no division matter here. A key of up to 16 bytes (nearly every "level
// tag") is known by two words read from it and its length, and compared by them, without a loop over its
// bytes.
class KeyCounts {
public:
    // Counts a line of the key; false, counting nothing, for a new key when the table is full.
    [[gnu::always_inline]] bool Add(std::string_view key) {
        const Words words = WordsOf(key);
        const bool isShort = key.size() <= kShortKey;
        const std::uint64_t hash = isShort ? ShortHash(words, key.size()) : LongHash(key);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.lines == 0) {
                if (used_ == kCensusMaxKeys) {
                    return false;
                }
                slot = Slot{hash, words, key.size(), std::string(key), 1};
                if (++used_ * 2 > slots_.size()) {
                    Grow();
                }
                return true;
            }
            if (slot.hash == hash && slot.size == key.size() &&
                (isShort ? slot.words == words : slot.key == key)) {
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
    static constexpr std::size_t kShortKey = 16;

    // Two words that, with the length, tell a key of up to 16 bytes from every other: its first and its
    // last 8 bytes (overlapping below 16), 4 and 4 below 8, and its first, middle and last byte below 4.
    struct Words {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        friend bool operator==(const Words&, const Words&) = default;
    };

    static Words WordsOf(std::string_view key) noexcept {
        const char* p = key.data();
        const std::size_t n = key.size();
        Words words;
        if (n >= 8) {
            std::memcpy(&words.head, p, 8);
            std::memcpy(&words.tail, p + std::min<std::size_t>(n, kShortKey) - 8, 8);
        } else if (n >= 4) {
            std::uint32_t head;
            std::uint32_t tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
            words = {head, tail};
        } else if (n > 0) {
            auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
            words.head = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
        }
        return words;
    }

    static std::uint64_t ShortHash(const Words& words, std::size_t size) noexcept {
        std::uint64_t hash =
            (words.head * 0x9E3779B97F4A7C15ull) ^ (words.tail * 0xC2B2AE3D27D4EB4Full) ^ size;
        return hash ^ (hash >> 29);
    }

    static std::uint64_t LongHash(std::string_view key) noexcept {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (char c : key) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        return hash ^ (hash >> 29);
    }

    struct Slot {
        std::uint64_t hash = 0;
        Words words;
        std::size_t size = 0;
        std::string key;
        std::uint64_t lines = 0;  // 0: the slot is free
    };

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

// Bit i set when byte i of the 16 at p is blank (a code from 0 to 32, as IsBlank has it).
inline unsigned BlanksAmongFirst16(const char* p) noexcept {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i space = _mm_set1_epi8(' ');
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, space), space)));
#else
    unsigned blanks = 0;
    for (int i = 0; i < 16; ++i) {
        blanks |= unsigned{IsBlank(p[i])} << i;
    }
    return blanks;
#endif
}

// Counts lines by their key "level tag", without building a string for most lines: the key is the span
// of the line from the level to the end of the tag when one space stands between them.
class Counter {
public:
    void Add(std::string_view trimmed) {
        // Most lines have the common shape: a level, one space and a tag that is no cross-reference, none
        // of them longer than is kept. Their key is the line up to the tag's end.
        const std::size_t size = trimmed.size();
        std::size_t levelEnd = 0;
        std::size_t tagEnd = 0;
        if (size >= 16) {
            // The blanks among the first 16 bytes tell where the level ends and, most often, the tag.
            const unsigned blanks = BlanksAmongFirst16(trimmed.data());
            levelEnd = blanks == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(blanks));
            if (levelEnd >= 15) {
                AddAnyShape(trimmed);
                return;
            }
            // The tag ends at the next blank, or goes on past the 16 bytes.
            const unsigned afterLevel = blanks >> (levelEnd + 1);
            tagEnd = afterLevel == 0 ? 16
                                     : levelEnd + 1 + static_cast<std::size_t>(std::countr_zero(afterLevel));
        } else {
            while (levelEnd < size && !IsBlank(trimmed[levelEnd])) {
                ++levelEnd;
            }
            tagEnd = levelEnd + 1;
            while (tagEnd < size && !IsBlank(trimmed[tagEnd])) {
                ++tagEnd;
            }
        }
        // One blank after the level (a space: the key keeps it): the tag starts right after it.
        if (levelEnd + 1 < size && tagEnd > levelEnd + 1 && trimmed[levelEnd] == ' ' &&
            trimmed[levelEnd + 1] != '@') {
            while (tagEnd < size && !IsBlank(trimmed[tagEnd])) {
                ++tagEnd;
            }
            // The level, ended within 16 bytes, is never longer than is kept; the tag may be.
            if (tagEnd - levelEnd - 1 <= kCensusMaxWord) {
                Count(trimmed.substr(0, tagEnd));
                return;
            }
        }
        AddAnyShape(trimmed);
    }

    // Any line: blanks between the words, a cross-reference as tag, a word longer than is kept.
    void AddAnyShape(std::string_view trimmed) {
        auto word = [&trimmed](std::size_t from) {
            const std::string_view read = NextWord(trimmed, from);
            return std::pair(static_cast<std::size_t>(read.data() - trimmed.data()), from);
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
        if (IsXrefWord(tag)) {
            auto [nextBegin, nextEnd] = word(tagEnd);
            key_.assign(level).append(" ").append(kCrossReferenceMark).append(kept(nextBegin, nextEnd));
            Count(key_);
        } else if (whole && (tag.empty() || (tagBegin == levelEnd + 1 && trimmed[levelEnd] == ' '))) {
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
    [[gnu::always_inline]] void Count(std::string_view key) {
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

// Counts a line by its level and tag, its break left out.
template <typename Unit, typename ToText>
void CountText(std::basic_string_view<Unit> line, Counter& counter, Census& census, ToText& toText,
               const std::function<void(std::string_view)>& eachLine) {
    auto trimmed = Trimmed(line);
    ++census.lines;
    if (!trimmed.empty()) {
        std::string_view text = toText(trimmed);
        if (eachLine) {
            eachLine(text);
        }
        counter.Add(text);
        if (census.declaredCharset.empty() && text.substr(0, 7) == "1 CHAR ") {
            census.declaredCharset = std::string(Trimmed(text.substr(7)).substr(0, kCensusMaxWord));
        }
    }
}

// The lines that stand whole in the reader's buffer are walked there, as a run walks them; ReadLine takes
// the others (a line across two reads, or too long to hold). Of a line longer than may be held, only its
// first part is looked at; the rest is passed over.
template <typename Reader, typename ToText>
void CountLines(Reader& reader, Census& census, ToText toText,
                const std::function<void(std::string_view)>& eachLine) {
    using View = decltype(reader.WholeBufferedLines());
    using Unit = typename View::value_type;
    Counter counter;
    while (!reader.AtEnd()) {
        const View whole = reader.WholeBufferedLines();
        const Unit* begin = whole.data();
        const Unit* wholeEnd = begin + whole.size();
        auto count = [&](const Unit* line, std::size_t size) {
            if (*line == Unit(LineReader::kEndOfInput)) {
                return false;
            }
            CountText(View(line, size), counter, census, toText, eachLine);
            const Unit* after = line + size;
            CountBreak(census, *after == Unit('\n')                              ? LineBreak::Lf
                               : after + 1 < wholeEnd && after[1] == Unit('\n') ? LineBreak::CrLf
                                                                                : LineBreak::Cr);
            return true;
        };
        const Unit* end = ForEachLine(begin, wholeEnd, reader.HeldSize(), count);
        if (end != begin) {
            reader.TakeBufferedLines(static_cast<std::size_t>(end - begin));
            continue;
        }
        CountText(reader.ReadLine(), counter, census, toText, eachLine);
        if (reader.LineWasCut()) {
            reader.PassOverRestOfCutLine();
        }
        CountBreak(census, reader.LastBreak());
    }
    census.entries = counter.Entries();
    census.otherLines = counter.Others();
}

}  // namespace

Census TakeCensus(LineReader& input, const std::function<void(std::string_view)>& eachLine) {
    Census census;
    census.encoding = input.DetectEncoding();
    if (census.encoding.encoding == TextEncoding::Utf16LE ||
        census.encoding.encoding == TextEncoding::Utf16BE) {
        Utf16LineReader reader(input, census.encoding.encoding == TextEncoding::Utf16BE,
                               input.HeldSize() / 2, census.encoding.mark ? 2 : 0);
        std::string text;
        CountLines(
            reader, census,
            [&text](std::u16string_view line) {
                text = Utf8FromUtf16(line);
                return std::string_view(text);
            },
            eachLine);
    } else {
        CountLines(
            input, census, [](std::string_view line) { return line; }, eachLine);
    }
    return census;
}

}  // namespace wiedhaak
