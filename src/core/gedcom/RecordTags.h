// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace wiedhaak {

// The tags the record rules read, and the links between individuals and families.

enum class TagKind : std::uint8_t {
    Other, Deat, Buri, Crem, Birt, Date, Plac, Famc, Fams, Husb, Wife, Chil, Resn,
    // Read only for a report of the decisions: names, titles and the file's character set.
    Name, Titl, File, Char
};

// Whether the reading looks at lines of this kind only to report on the decisions.
constexpr bool OnlyReported(TagKind kind) {
    return kind >= TagKind::Name;
}

namespace tag_slots {

// The four letters as one word, as they stand in memory.
constexpr std::uint32_t FourLetters(std::string_view tag) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (3 - i);
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(tag[i])) << shift;
    }
    return word;
}

struct KindSlot {
    std::uint32_t letters = 0;
    TagKind kind = TagKind::Other;
};

inline constexpr KindSlot kKinds[] = {
    {FourLetters("DEAT"), TagKind::Deat}, {FourLetters("BURI"), TagKind::Buri},
    {FourLetters("CREM"), TagKind::Crem}, {FourLetters("BIRT"), TagKind::Birt},
    {FourLetters("DATE"), TagKind::Date}, {FourLetters("PLAC"), TagKind::Plac},
    {FourLetters("FAMC"), TagKind::Famc}, {FourLetters("FAMS"), TagKind::Fams},
    {FourLetters("HUSB"), TagKind::Husb}, {FourLetters("WIFE"), TagKind::Wife},
    {FourLetters("CHIL"), TagKind::Chil}, {FourLetters("RESN"), TagKind::Resn},
    {FourLetters("NAME"), TagKind::Name}, {FourLetters("TITL"), TagKind::Titl},
    {FourLetters("FILE"), TagKind::File}, {FourLetters("CHAR"), TagKind::Char},
};

inline constexpr unsigned kSlotBits = 5;

constexpr unsigned SlotOf(std::uint32_t letters, std::uint32_t multiplier) {
    return (letters * multiplier) >> (32 - kSlotBits);
}

// A multiplier that gives each tag looked for a slot of its own among 32: a word then finds its kind with
// one multiplication and one comparison, where a chain of comparisons takes one per tag. Measured under
// callgrind, --living --private on the benchmark file's first 20 MB: 383.9 M instructions against 394.7 M
// with the chain (2.7 % of the whole run, most of it the first reading).
inline constexpr std::uint32_t kSlotMultiplier = [] {
    for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
        std::uint32_t taken = 0;
        for (const KindSlot& kind : kKinds) {
            taken |= 1u << SlotOf(kind.letters, multiplier);
        }
        if (std::popcount(taken) == static_cast<int>(std::size(kKinds))) {
            return multiplier;
        }
    }
}();

inline constexpr auto kSlots = [] {
    std::array<KindSlot, 1u << kSlotBits> table{};
    for (const KindSlot& kind : kKinds) {
        table[SlotOf(kind.letters, kSlotMultiplier)] = kind;
    }
    return table;
}();

}  // namespace tag_slots

// The kind of a tag, in any case: Other for a tag the rules do not read. The units of a UTF-16 line too.
template <typename Unit>
TagKind KindOf(std::basic_string_view<Unit> tag) {
    if (tag.size() != 4) {
        return TagKind::Other;
    }
    std::uint32_t letters;
    if constexpr (sizeof(Unit) == 1) {
        std::memcpy(&letters, tag.data(), 4);
    } else {
        char bytes[4];
        for (int i = 0; i < 4; ++i) {
            if (static_cast<std::make_unsigned_t<Unit>>(tag[i]) > 0x7F) {
                return TagKind::Other;
            }
            bytes[i] = static_cast<char>(tag[i]);
        }
        std::memcpy(&letters, bytes, 4);
    }
    // Clearing bit 5 upper-cases a to z; of the bytes it changes, only those letters then equal a capital.
    letters &= 0xDFDFDFDFu;
    using tag_slots::kSlotMultiplier, tag_slots::kSlots, tag_slots::SlotOf;
    const tag_slots::KindSlot& slot = kSlots[SlotOf(letters, kSlotMultiplier)];
    return slot.letters == letters ? slot.kind : TagKind::Other;
}

inline TagKind KindOf(std::string_view tag) {
    return KindOf<char>(tag);
}

// The links between individuals and families (FAMC and FAMS of an individual, HUSB, WIFE and CHIL of a
// family, each a level-1 line whose value is one pointer), and any other pointer line of a record.
enum class LinkKind : std::uint8_t { Famc, Fams, Husb, Wife, Chil, Pointer };

// The kind of a level-1 pointer line with a tag of this kind, in an individual's record or a family's.
constexpr LinkKind LinkKindOf(TagKind tag, bool individual, bool family) {
    if (individual) {
        return tag == TagKind::Famc   ? LinkKind::Famc
               : tag == TagKind::Fams ? LinkKind::Fams
                                      : LinkKind::Pointer;
    }
    if (family) {
        return tag == TagKind::Husb   ? LinkKind::Husb
               : tag == TagKind::Wife ? LinkKind::Wife
               : tag == TagKind::Chil ? LinkKind::Chil
                                      : LinkKind::Pointer;
    }
    return LinkKind::Pointer;
}

// Whether a level-1 pointer line with a tag of this kind links an individual or a family, in one or the
// other.
constexpr bool IsLinkTag(TagKind tag) {
    return LinkKindOf(tag, true, false) != LinkKind::Pointer ||
           LinkKindOf(tag, false, true) != LinkKind::Pointer;
}

// Whether a pointer line of this kind links individuals and families: the lines the living rule follows, and
// the only ones (besides its level-0 line) that a record keeping its links only keeps.
constexpr bool IsFamilyLink(LinkKind kind) {
    return kind != LinkKind::Pointer;
}

}  // namespace wiedhaak
