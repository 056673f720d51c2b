// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace wiedhaak {

// A 64-bit digest of a file's bytes as they are read, to tell whether a file read twice was the same both
// times: four lanes over 32 bytes at a time, each round the multiply and rotate of xxHash64. Not for
// secrets: it tells a changed file from the same one, not a forged one.
class ContentHash {
public:
    void Add(const char* data, std::size_t size);
    std::uint64_t Value() const;

private:
    void Stripe(const char* stripe);

    static constexpr std::size_t kStripe = 32;
    std::uint64_t lanes_[4] = {0x60EA27EEADC0B5D6ull, 0xC2B2AE3D27D4EB4Full, 0, 0x61C8864E7A143579ull};
    char carry_[kStripe] = {};
    std::size_t carried_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace wiedhaak
