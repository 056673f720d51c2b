// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegistryStore.h"

#include <string>

namespace wiedhaak {

// Each class performs one operation on the per-user store; the key is BasePath followed directly by
// SubPath. Every call opens its own access to the store and releases it before returning. None shows a
// message or lets an error out.

class TRegWrite {
public:
    // Stores Value as text under Name (empty: the default value), creating the key and every missing key
    // above it. When the key cannot be created or the value not stored, nothing is written.
    void WriteValue(RegistryRoot Root, std::string BasePath, std::string SubPath, std::string Name,
                    std::string Value);
};

class TRegRead {
public:
    // The text stored under Name (plain or expandable text, as stored, up to its first NUL); empty text
    // when the key or the value is missing, the value is no text, or reading fails. Creates nothing.
    std::string ReadValue(RegistryRoot Root, std::string BasePath, std::string SubPath, std::string Name);
};

class TRegDeleteBool {
public:
    // Deletes the key with everything below it; true when the key itself was deleted.
    bool DeleteKey(RegistryRoot Root, std::string BasePath, std::string SubPath);
};

class TRegReadExtra {
public:
    // True when the key exists and can be opened; creates nothing.
    bool KeyExists(RegistryRoot Root, std::string BasePath, std::string SubPath);
};

}  // namespace wiedhaak
