// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentHash.h"

#include <algorithm>
#include <cstring>

namespace wiedhaak {

namespace {

// Folds bytes into a 64-bit digest that does not depend on how they are divided over calls. Add
// feeds whole 32-byte stripes to the four lanes and keeps the remainder in carry_ for the next
// call. Value mixes lanes, length and remainder without changing any state, so it can be asked for
// midway and adding can go on.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

constexpr std::uint64_t Rotated(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

constexpr std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
    return Rotated(lane + word * kPrime2, 31) * kPrime1;
}

}  // namespace

void ContentHash::Stripe(const char* stripe) {
    for (int k = 0; k < 4; ++k) {
        std::uint64_t word;
        std::memcpy(&word, stripe + 8 * k, 8);
        lanes_[k] = Round(lanes_[k], word);
    }
}

void ContentHash::Add(const char* data, std::size_t size) {
    total_ += size;
    if (carried_ > 0) {
        // With 10 bytes carried and 30 new ones, 22 complete the stripe and the last 8 are carried
        // on.
        const std::size_t take = std::min(kStripe - carried_, size);
        std::memcpy(carry_ + carried_, data, take);
        carried_ += take;
        data += take;
        size -= take;
        if (carried_ < kStripe) {
            return;
        }
        Stripe(carry_);
        carried_ = 0;
    }
    for (; size >= kStripe; data += kStripe, size -= kStripe) {
        Stripe(data);
    }
    std::memcpy(carry_, data, size);
    carried_ = size;
}

std::uint64_t ContentHash::Value() const {
    std::uint64_t value =
        Rotated(lanes_[0], 1) + Rotated(lanes_[1], 7) + Rotated(lanes_[2], 12) + Rotated(lanes_[3], 18);
    // The length goes in, so the digest depends on the byte count too.
    value = (value ^ total_) * kPrime1;
    for (std::size_t i = 0; i < carried_; ++i) {
        value = Rotated(value ^ (static_cast<unsigned char>(carry_[i]) * kPrime3), 11) * kPrime1;
    }
    value ^= value >> 33;
    value *= kPrime2;
    value ^= value >> 29;
    return value;
}

}  // namespace wiedhaak
