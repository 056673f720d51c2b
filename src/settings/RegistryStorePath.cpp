// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryStorePath.h"

#include <cstdlib>

namespace wiedhaak {

// Chooses the store's file from environment variables at each call, without creating or checking
// anything on disk.
std::string RegistryStorePath() {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        // std::string cannot be built from null; unset and empty variables thus count alike.
        return value ? std::string(value) : std::string();
    };
    std::string path = variable("WIEDHAAK_REGISTRY");
    if (!path.empty()) {
        return path;
    }
    std::string folder = variable("XDG_CONFIG_HOME");
    if (folder.empty()) {
        folder = variable("HOME") + "/.config";
    }
    return folder + "/wiedhaak/registry.sqlite";
}

}  // namespace wiedhaak
