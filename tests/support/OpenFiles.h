// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace wiedhaak::test {

// How many of this process's open files denote the file at the path. On Windows, where open handles cannot be
// listed, 1 when a handle that allows others only to read it is open, else 0.
int OpenHandlesOf(const std::string& path);

}  // namespace wiedhaak::test
