// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryStore.h"

namespace wiedhaak {

// Turns numbers into stored bytes and back, and checks or splits key paths, without touching any
// store. NumberValue and NumberIn mirror each other with shifts, so the machine's own byte order
// plays no part. IsValidKeyPath and SplitKeyPath must keep accepting the same paths.
RegistryValue NumberValue(std::uint32_t n) {
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    return {RegistryType::Number, bytes};
}

std::optional<std::uint32_t> NumberIn(const RegistryValue& value) {
    if (value.type != RegistryType::Number || value.data.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t n = 0;
    // Counts i from 3 down to 0, so the last byte ends up highest: bytes 2C 01 00 00 give 0x012C,
    // or 300.
    for (std::size_t i = 4; i-- > 0;) {
        n = n << 8 | static_cast<unsigned char>(value.data[i]);
    }
    return n;
}

bool IsValidKeyPath(std::string_view path) {
    if (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    // Only one trailing backslash was dropped: "A\" passes, "A\\" does not, and "\" alone has
    // become the root.
    return path.empty() ||
           (path.front() != '\\' && path.back() != '\\' && path.find("\\\\") == std::string_view::npos);
}

std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path) {
    std::vector<std::string> names;
    if (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    if (path.empty()) {
        return names;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find('\\', start);
        std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (name.empty()) {
            return std::nullopt;
        }
        names.emplace_back(name);
        if (end == std::string_view::npos) {
            return names;
        }
        start = end + 1;
    }
}

const char* RootName(RegistryRoot root) noexcept {
    switch (root) {
        case RegistryRoot::CurrentUser:
            return "HKEY_CURRENT_USER";
    }
    return "";
}

}  // namespace wiedhaak
