// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sha256.h"
#include "TextKey.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace wiedhaak {
namespace {

std::string Hex(const Sha256Digest& digest) {
    std::string hex;
    for (const std::uint8_t byte : digest) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

// The examples of FIPS 180-4 and the usual long one: tails of one block and of two, and many blocks.
TEST(Sha256, GivesTheStandardsDigests) {
    struct Case {
        std::string bytes;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Sha256(c.bytes)), c.digest) << c.bytes.size() << " bytes";
    }
}

std::string Long(const std::string& middle) {
    return "@I" + std::string(40, 'x') + middle + std::string(40, 'y') + "12@";
}

TEST(TextKey, KeepsShortTextsWholeAndTellsLongOnesApartByTheirDigest) {
    const std::string atLimit(kTextKeptWhole, 'a');
    EXPECT_EQ(TextKey("@I1@"), "@I1@");
    EXPECT_EQ(TextKey(atLimit), atLimit);
    EXPECT_EQ(ShownText(TextKey(atLimit)), atLimit);

    // Two long ones that differ only in the middle: the same to see, two keys; each key longer than any
    // text kept whole, so that no text written short in a file can equal it.
    const std::string one = TextKey(Long("1"));
    const std::string other = TextKey(Long("2"));
    EXPECT_NE(one, other);
    EXPECT_EQ(one, TextKey(Long("1")));
    EXPECT_EQ(ShownText(one), ShownText(other));
    EXPECT_EQ(ShownText(one), "@Ixxxxxxxxxxxxxxxxxxxxxx...yyyyyyyyy12@");
    EXPECT_GT(one.size(), kTextKeptWhole);
    EXPECT_LT(one.size(), 2 * kTextKeptWhole);
    EXPECT_GT(TextKey(std::string(kTextKeptWhole + 1, '\x80')).size(), kTextKeptWhole);
}

TEST(TextKey, ShowsNoCharacterCutInTwo) {
    // "é" is two bytes; placed so that the head's last and the tail's first byte would cut one.
    const std::string text = "@" + std::string(22, 'a') + "\xC3\xA9" + std::string(60, 'b') + "\xC3\xA9" +
                             std::string(10, 'c') + "@";
    EXPECT_EQ(ShownText(TextKey(text)), "@" + std::string(22, 'a') + "..." + std::string(10, 'c') + "@");
}

}  // namespace
}  // namespace wiedhaak
