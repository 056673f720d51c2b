// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliOptions.h"

#include <string>

namespace wiedhaak {

// The commands of the command line other than a run, each returning its exit code.

// --list-tags: the census of the input on standard output.
int ListTags(const CliOptions& options);
// --export-registry [KEY]: the settings store, or the key with what lies below it, as .reg text.
int ExportRegistryCommand(const std::string& keyName);
// --import-registry FILE: a .reg file read into the settings store, all of it or, on any error, nothing.
int ImportRegistryCommand(const std::string& fileName);

}  // namespace wiedhaak
