// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegistryStore.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// The largest registry file that is read; Windows' own export files are rarely over a few megabytes.
inline constexpr std::size_t kRegistryFileSizeLimit = 64u << 20;

// The first line of a registry export file.
inline constexpr std::string_view kRegistryFileHeader = "Windows Registry Editor Version 5.00";

// The key at path (relative to the root; empty for the whole root) and every key below it, in the text
// format of registry export files: the header, then a [ROOT\path] section per key with its values.
// Empty when the key does not exist.
std::optional<std::string> ExportRegistry(RegistryStore& store, RegistryRoot root, std::string_view path);

// A registry file that cannot be read; line counts from 1.
class RegistryFileError : public std::runtime_error {
public:
    RegistryFileError(std::size_t line, const std::string& message);
    std::size_t Line() const noexcept { return line_; }

private:
    std::size_t line_;
};

// The changes a registry file asks for: [key] creates a key, [-key] deletes it with its subtree,
// "name"=value sets a value and "name"=- removes it. Keys are named as KeyPathBelowRoot takes them; text in
// hex(1) and hex(2) is UTF-16LE. Accepts UTF-8 (with or without byte-order mark) and UTF-16LE with its
// mark, LF or CR LF. Throws RegistryFileError for anything else.
std::vector<RegistryChange> ParseRegistryFile(std::string_view text);

// A key as the user names it: "HKEY_CURRENT_USER\Software\Varnolt", "HKCU\Software\Varnolt" or
// "Software\Varnolt", the root's name in any letter case; the path below the root, or empty when it names
// another root.
std::optional<std::string> KeyPathBelowRoot(std::string_view name);

}  // namespace wiedhaak
