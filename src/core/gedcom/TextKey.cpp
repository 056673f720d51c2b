// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextKey.h"

#include "Sha256.h"

namespace wiedhaak {

namespace {

// What a key shows of a long text: its first and its last bytes, where the texts of a file mostly differ
// ("@I...123@").
constexpr std::size_t kHeadBytes = 24;
constexpr std::size_t kTailBytes = 12;
// A UTF-8 character is cut at neither end: at most three bytes that continue one are left out.
constexpr std::size_t kMostLeftOut = 3;
static_assert(kHeadBytes + kTailBytes - 2 * kMostLeftOut + 3 + 1 + 32 > kTextKeptWhole);

bool ContinuesCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string TextKey(std::string_view text) {
    if (text.size() <= kTextKeptWhole) {
        return std::string(text);
    }
    std::size_t head = kHeadBytes;
    while (head > kHeadBytes - kMostLeftOut && ContinuesCharacter(text[head])) {
        --head;
    }
    std::size_t tail = text.size() - kTailBytes;
    while (tail < text.size() - kTailBytes + kMostLeftOut && ContinuesCharacter(text[tail])) {
        ++tail;
    }
    const Sha256Digest digest = Sha256(text);
    std::string key(text.substr(0, head));
    key += "...";
    key += text.substr(tail);
    key += '\0';
    key.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    return key;
}

std::string_view ShownText(std::string_view key) {
    if (key.size() <= kTextKeptWhole) {
        return key;
    }
    return key.substr(0, key.find('\0'));
}

}  // namespace wiedhaak
