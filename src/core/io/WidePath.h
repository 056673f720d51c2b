// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace wiedhaak {

// A file name as the wide-character file functions of Windows take it: the UTF-8 name converted, made
// absolute and given the \\?\ prefix when it is too long for the plain form.
std::wstring WidePath(const std::string& name);

// UTF-16 text from Windows as UTF-8.
std::string Utf8FromWide(const std::wstring& text);

}  // namespace wiedhaak
