// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

namespace wiedhaak {

// A file name as the core's file functions take it: UTF-8 on Windows, whose wide-character file functions
// they use, and the system's own 8-bit encoding of names elsewhere.
std::string NativeFileName(const QString& name);

}  // namespace wiedhaak
