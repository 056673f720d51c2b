// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace wiedhaak {

// True when the name denotes an existing file that is not a folder.
bool FileExists(const std::string& path);

// What makes a file the same file under any of its names: device and inode (volume serial and file index
// on Windows). regularFile is false for devices, pipes and terminals, which may be shared harmlessly.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool regularFile = false;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The size in bytes of the file a name denotes; empty when it does not exist or cannot be examined.
std::optional<std::uint64_t> FileSize(const std::string& path);

// The identity of the file a name denotes; empty when it does not exist or cannot be examined.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

enum class StandardStream { Input, Output };

// The identity of what a standard stream is connected to; empty when it cannot be examined.
std::optional<FileIdentity> IdentifyStandardStream(StandardStream stream);

// The path of a name as the program holds names (UTF-8).
std::filesystem::path PathOf(const std::string& name);

// True when two resolved paths name one place, as the system compares names.
bool SamePathName(const std::filesystem::path& first, const std::filesystem::path& second);

// True when the process's standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

// True when both identities are known and denote the same regular file.
inline bool SameRegularFile(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
    return a && b && a->regularFile && *a == *b;
}

}  // namespace wiedhaak
