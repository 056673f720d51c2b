// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSystem.h"
#include "WidePath.h"

#include <windows.h>

namespace wiedhaak {

namespace {

// Examines files and standard streams through Win32 attributes and handles. Names pass through
// WidePath, and a query that fails gives an empty result or false. IdentityOf joins the two 32-bit
// halves of the file index and leaves the handle open: IdentifyFile closes the one it opened,
// while a standard stream's handle belongs to the process and stays open.
std::optional<FileIdentity> IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return std::nullopt;
    }
    bool regular =
        GetFileType(handle) == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                        regular};
}

}  // namespace

bool FileExists(const std::string& path) {
    DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    // A high half of 1 and a low half of 5 give 4294967301; the cast must come first, as a 32-bit
    // value cannot be shifted by 32.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders too, so a folder also gets an identity,
// with regularFile false.
std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // No access asked: only the file's identity is read, whoever holds it open.
    HANDLE handle =
        CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    auto identity = IdentityOf(handle);
    CloseHandle(handle);
    return identity;
}

std::optional<FileIdentity> IdentifyStandardStream(StandardStream stream) {
    HANDLE handle = GetStdHandle(stream == StandardStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    // GetStdHandle gives null when the process has no such stream, and INVALID_HANDLE_VALUE on
    // failure.
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return std::nullopt;
    }
    return IdentityOf(handle);
}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(WidePath(name));
}

// TRUE asks for a comparison without case, so C:\Data and c:\data are one place.
bool SamePathName(const std::filesystem::path& first, const std::filesystem::path& second) {
    const std::wstring& a = first.native();
    const std::wstring& b = second.native();
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace wiedhaak
