// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace wiedhaak {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The SHA-256 digest of the bytes (FIPS 180-4).
Sha256Digest Sha256(std::string_view bytes);

}  // namespace wiedhaak
