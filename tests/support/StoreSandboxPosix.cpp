// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreSandbox.h"

#include <stdlib.h>

namespace wiedhaak::test {

namespace {

// The variables a test points into its own folder, so that nothing it runs writes into the user's home.
constexpr const char* kHomeVariables[] = {"HOME", "XDG_CONFIG_HOME"};

EnvironmentWriter writer = {
    [](const char* name, const char* value) { return ::setenv(name, value, 1) == 0; },
    [](const char* name) { return ::unsetenv(name) == 0; },
};

}  // namespace

void SetEnvironmentWriter(EnvironmentWriter given) {
    writer = given;
}

StoreSandbox::StoreSandbox() : file_(dir_.File("registry.sqlite")) {
    UseStore(file_);
    for (const char* name : kHomeVariables) {
        const char* value = ::getenv(name);
        savedHome_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        writer.set(name, dir_.Path().c_str());
    }
}

StoreSandbox::~StoreSandbox() {
    writer.unset("WIEDHAAK_REGISTRY");
    for (std::size_t i = 0; i < savedHome_.size(); ++i) {
        if (savedHome_[i]) {
            writer.set(kHomeVariables[i], savedHome_[i]->c_str());
        } else {
            writer.unset(kHomeVariables[i]);
        }
    }
}

void StoreSandbox::UseStore(const std::string& name) {
    writer.set("WIEDHAAK_REGISTRY", name.c_str());
}

}  // namespace wiedhaak::test
