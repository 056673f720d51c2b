// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

namespace wiedhaak {

namespace {

// Answers questions about files and standard streams with stat and fstat. Names are followed
// through symbolic links, so a link and its target give the same identity and size. An empty name,
// or one that cannot be examined, gives an empty result or false.
FileIdentity IdentityOf(const struct stat& info) {
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        S_ISREG(info.st_mode)};
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return IdentityOf(info);
}

std::optional<FileIdentity> IdentifyStandardStream(StandardStream stream) {
    struct stat info {};
    // Any value but Input means standard output, since the enum has just these two.
    int fd = stream == StandardStream::Input ? STDIN_FILENO : STDOUT_FILENO;
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return IdentityOf(info);
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(name);
}

// Case counts here, so A.txt and a.txt are different names.
bool SamePathName(const std::filesystem::path& first, const std::filesystem::path& second) {
    return first == second;
}

}  // namespace wiedhaak
