// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace wiedhaak {

// Finds names in text as whole words: a word is a run of letters a to z in either case, digits and bytes
// from 0x80 (the letters of every 8-bit encoding and of UTF-8); blanks, slashes and the other signs stand
// between words, any number of them as one. So "Piet /Jansen/" is found in "vader van PIET  jansen." but not
// in "Pieter Jansen" nor "Piet Jansens". Bytes from 0x80 are compared as they are.
//
// The names are a trie of words, its edges in one hash table, the first two bytes of the first words also in
// a small bit set that most words of a text are told apart by: finding takes time in proportion to the text,
// not to the names.
class NamesInText {
public:
    NamesInText();
    ~NamesInText();
    NamesInText(NamesInText&&) noexcept;
    NamesInText& operator=(NamesInText&&) noexcept;

    // Adds a name of the owner (a number of the caller's); a name of fewer than two words is not looked
    // for, and false is returned.
    bool Add(std::string_view name, std::uint32_t owner);
    bool Empty() const;

    // Calls found(at, size, owners) for each name in the text: where it starts in the text, its size there,
    // and the owners of that name, in the order they were added (a std::vector<std::uint32_t>). Names that
    // overlap are all found, the shorter first.
    template <typename Found>
    void Find(std::string_view text, Found&& found) const;

    // Whether the byte belongs to a word.
    static bool IsWordByte(unsigned char c) { return kWordBytes[c]; }
    // The next word of the text from `from` on: where it starts and where it ends, both the text's size when
    // there is none.
    static std::pair<std::size_t, std::size_t> WordFrom(std::string_view text, std::size_t from) {
        while (from < text.size() && !IsWordByte(static_cast<unsigned char>(text[from]))) {
            ++from;
        }
        std::size_t end = from;
        while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        return {from, end};
    }

    static constexpr std::array<bool, 256> kWordBytes = [] {
        std::array<bool, 256> bytes{};
        for (int c = 0; c < 256; ++c) {
            bytes[c] =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
        }
        return bytes;
    }();

private:
    struct Node {
        std::string words;                  // the name, its words in lower case with one blank between
        std::vector<std::uint32_t> owners;  // empty where no name ends
    };
    struct Edge {
        std::uint64_t word = 0;
        std::uint32_t from = 0;
        std::uint32_t to = 0;  // 0: a free slot (the root is no edge's end)
    };

    static std::uint64_t WordHash(const char* word, std::size_t size) {
        // Setting bit 5 lower-cases A to Z and changes no other byte a word holds below 0x80; a byte from
        // 0x80 that it changes only makes two words share a hash, which SameWords tells apart.
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ static_cast<unsigned char>(word[i] | 0x20)) * 0x100000001B3ull;
        }
        return hash ^ (hash >> 29);
    }
    // The first two bytes of a word, in lower case, as a number below 1 << 16: most words of a text start
    // with two that no name's first word does.
    static unsigned PairOf(const char* word, std::size_t size) {
        const unsigned first = static_cast<unsigned char>(word[0] | 0x20);
        return first << 8 | (size > 1 ? static_cast<unsigned char>(word[1] | 0x20) : 0u);
    }
    std::uint32_t Next(std::uint32_t from, std::uint64_t word) const;
    std::size_t SlotOf(std::uint64_t word, std::uint32_t from) const;
    void AddEdge(std::uint32_t from, std::uint64_t word, std::uint32_t to);
    // Whether the text's words from at, up to end, are the node's name.
    bool SameWords(std::string_view text, const Node& node) const;

    std::vector<Node> nodes_;  // the root first
    std::vector<Edge> edges_;  // open addressing; the size a power of two, at most half full
    std::size_t edgeCount_ = 0;
    std::vector<std::uint64_t> firstPairs_;  // a bit set of the first words' PairOf
};

template <typename Found>
void NamesInText::Find(std::string_view text, Found&& found) const {
    if (edgeCount_ == 0) {
        return;
    }
    const char* const data = text.data();
    for (auto [start, at] = WordFrom(text, 0); start < at; std::tie(start, at) = WordFrom(text, at)) {
        const unsigned pair = PairOf(data + start, at - start);
        if (!(firstPairs_[pair >> 6] >> (pair & 63) & 1)) {
            continue;
        }
        // Follows the words after it as far as the names go.
        std::uint32_t node = Next(0, WordHash(data + start, at - start));
        for (auto [wordStart, end] = WordFrom(text, at); node != 0 && wordStart < end;
             std::tie(wordStart, end) = WordFrom(text, end)) {
            node = Next(node, WordHash(data + wordStart, end - wordStart));
            if (node != 0 && !nodes_[node].owners.empty() &&
                SameWords(text.substr(start, end - start), nodes_[node])) {
                found(start, end - start, nodes_[node].owners);
            }
        }
    }
}

}  // namespace wiedhaak
