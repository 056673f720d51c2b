// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace wiedhaak {

// The file of the embedded store: $WIEDHAAK_REGISTRY when set (a file name, or an SQLite "file:" URI such
// as file:/tmp/r.sqlite?mode=ro), else wiedhaak/registry.sqlite in $XDG_CONFIG_HOME, else in ~/.config.
std::string RegistryStorePath();

}  // namespace wiedhaak
