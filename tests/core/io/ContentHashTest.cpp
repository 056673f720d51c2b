// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace wiedhaak {
namespace {

// The digest of the bytes, however they were read, and another for one byte other.
TEST(ContentHash, SameBytesInAnyPiecesAlike) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        // The cast keeps the low byte of i * 7, so the values repeat every 256 bytes and
        // neighbours differ.
        bytes += static_cast<char>(i * 7);
    }
    ContentHash whole;
    whole.Add(bytes.data(), bytes.size());
    // The sizes lie on and beside 32 and 64, and 999 leaves a last piece of one byte; std::min
    // keeps that piece inside the string.
    for (const std::size_t piece : {1, 3, 31, 32, 33, 64, 999}) {
        ContentHash pieces;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            pieces.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
        }
        EXPECT_EQ(pieces.Value(), whole.Value()) << piece;
    }
    for (const std::size_t at : {0, 500, 990, 999}) {
        std::string other = bytes;
        // Flipping only the lowest bit is the smallest change a byte can have.
        other[at] ^= 1;
        ContentHash changed;
        changed.Add(other.data(), other.size());
        EXPECT_NE(changed.Value(), whole.Value()) << at;
    }
    // A prefix one byte short must differ too.
    ContentHash shorter;
    shorter.Add(bytes.data(), bytes.size() - 1);
    EXPECT_NE(shorter.Value(), whole.Value());
}

}  // namespace
}  // namespace wiedhaak
