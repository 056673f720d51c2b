// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreSandbox.h"

#include <stdlib.h>

namespace wiedhaak::test {

namespace {

// The variables a test points into its own folder, so that nothing it runs writes into the user's home.
constexpr const char* kHomeVariables[] = {"HOME", "XDG_CONFIG_HOME"};

}  // namespace

StoreSandbox::StoreSandbox() : file_(dir_.File("registry.sqlite")) {
    UseStore(file_);
    for (const char* name : kHomeVariables) {
        const char* value = ::getenv(name);
        savedHome_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        ::setenv(name, dir_.Path().c_str(), 1);
    }
}

StoreSandbox::~StoreSandbox() {
    ::unsetenv("WIEDHAAK_REGISTRY");
    for (std::size_t i = 0; i < savedHome_.size(); ++i) {
        if (savedHome_[i]) {
            ::setenv(kHomeVariables[i], savedHome_[i]->c_str(), 1);
        } else {
            ::unsetenv(kHomeVariables[i]);
        }
    }
}

void StoreSandbox::UseStore(const std::string& name) {
    ::setenv("WIEDHAAK_REGISTRY", name.c_str(), 1);
}

}  // namespace wiedhaak::test
