// SPDX-License-Identifier: GPL-3.0-or-later
#include "NamesInText.h"

#include <tuple>

#include <bit>

namespace wiedhaak {

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both multipliers are odd, so neither product loses bits: for one word, two different nodes
// cannot give the same result.
std::uint64_t Mixed(std::uint64_t a, std::uint64_t b) {
    return (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
}

}  // namespace

// Node 0 is the root, which lets 0 mean "no node" elsewhere. The 16 slots are a power of two, as
// SlotOf needs, and the bit set takes 1024 numbers of 64 bits, one bit per value of PairOf.
NamesInText::NamesInText() : nodes_(1), edges_(16), firstPairs_((std::size_t{1} << 16) / 64) {}
NamesInText::~NamesInText() = default;
NamesInText::NamesInText(NamesInText&&) noexcept = default;
NamesInText& NamesInText::operator=(NamesInText&&) noexcept = default;

std::size_t NamesInText::SlotOf(std::uint64_t word, std::uint32_t from) const {
    // The high bits of the product, where every bit of both has a say.
    return static_cast<std::size_t>(Mixed(word, from) >> (64 - std::countr_zero(edges_.size())));
}

std::uint32_t NamesInText::Next(std::uint32_t from, std::uint64_t word) const {
    const std::size_t mask = edges_.size() - 1;
    // Ends because AddEdge leaves at least half of the slots free: a free slot proves that the
    // edge is not there.
    for (std::size_t slot = SlotOf(word, from);; slot = (slot + 1) & mask) {
        const Edge& edge = edges_[slot];
        if (edge.to == 0) {
            return 0;
        }
        if (edge.word == word && edge.from == from) {
            return edge.to;
        }
    }
}

// The caller must know that the edge is new: nothing here looks for an equal one.
void NamesInText::AddEdge(std::uint32_t from, std::uint64_t word, std::uint32_t to) {
    // At 16 slots the ninth edge makes 18 > 16 and doubles the table. Every slot depends on the
    // size, so the old edges are placed anew.
    if ((edgeCount_ + 1) * 2 > edges_.size()) {
        std::vector<Edge> old(edges_.size() * 2);
        old.swap(edges_);
        edgeCount_ = 0;
        for (const Edge& edge : old) {
            if (edge.to != 0) {
                AddEdge(edge.from, edge.word, edge.to);
            }
        }
    }
    const std::size_t mask = edges_.size() - 1;
    std::size_t slot = SlotOf(word, from);
    while (edges_[slot].to != 0) {
        slot = (slot + 1) & mask;
    }
    edges_[slot] = {word, from, to};
    ++edgeCount_;
}

bool NamesInText::Add(std::string_view name, std::uint32_t owner) {
    std::vector<std::string_view> words;
    for (auto [start, end] = WordFrom(name, 0); start < end; std::tie(start, end) = WordFrom(name, end)) {
        words.push_back(name.substr(start, end - start));
    }
    if (words.size() < 2) {
        return false;
    }
    std::uint32_t node = 0;
    std::string path;
    for (const std::string_view word : words) {
        if (!path.empty()) {
            path.push_back(' ');
        }
        for (const char c : word) {
            path.push_back(Lower(c));
        }
        const std::uint64_t hash = WordHash(word.data(), word.size());
        // Only at the first word, since no edge leads back to the root; Find skips a word whose
        // pair has no bit here.
        if (node == 0) {
            const unsigned pair = PairOf(word.data(), word.size());
            firstPairs_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
        }
        std::uint32_t next = Next(node, hash);
        if (next == 0) {
            next = static_cast<std::uint32_t>(nodes_.size());
            nodes_.push_back({path, {}});
            AddEdge(node, hash, next);
        }
        node = next;
    }
    // Two names whose words differ only where the hash cannot tell share a node: the first keeps it, and
    // the second is found only where the first is.
    std::vector<std::uint32_t>& owners = nodes_[node].owners;
    // An owner whose equal names come in a row is noted once.
    if (owners.empty() || owners.back() != owner) {
        owners.push_back(owner);
    }
    return true;
}

bool NamesInText::Empty() const {
    return edgeCount_ == 0;
}

// Walks both without building a string: "PIET  /Jansen" matches "piet jansen", each run of signs
// counting as the one blank.
bool NamesInText::SameWords(std::string_view text, const Node& node) const {
    const std::string& words = node.words;
    std::size_t in = 0;
    for (auto [start, end] = WordFrom(text, 0); start < end; std::tie(start, end) = WordFrom(text, end)) {
        if (in > 0) {
            if (in >= words.size() || words[in] != ' ') {
                return false;
            }
            ++in;
        }
        for (std::size_t at = start; at < end; ++at, ++in) {
            if (in >= words.size() || Lower(text[at]) != words[in]) {
                return false;
            }
        }
    }
    return in == words.size();
}

}  // namespace wiedhaak
