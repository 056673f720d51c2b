// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace wiedhaak {

enum class FileOperation { Open, Create, Read, Write, Close, Replace };

// The Dutch verb for an operation, as the messages use it ("lezen", "schrijven", ...).
const char* OperationVerb(FileOperation operation) noexcept;

// An input/output error on a named file: carries the file name, the operation and the system's error code.
// what() reads like: fout bij het lezen van "in.ged": Is a directory
class FileError : public std::system_error {
public:
    FileError(std::string fileName, FileOperation operation, std::error_code code);
    // The same, at this byte of the file (counted from 0): fout bij het lezen van "in.ged" bij byte 12: ...
    FileError(std::string fileName, FileOperation operation, std::error_code code, std::uint64_t atByte);

    const std::string& FileName() const noexcept { return fileName_; }
    FileOperation Operation() const noexcept { return operation_; }

private:
    std::string fileName_;
    FileOperation operation_;
};

// The error of an input file whose size changed while it was read: another program was writing it.
std::error_code InputChangedWhileRead() noexcept;

// The error of a UTF-16 file with an odd number of bytes: its last byte is half a character.
std::error_code OddUtf16Length() noexcept;

// A FileError for the calling thread's last system error (errno, or GetLastError on Windows).
FileError LastSystemError(const std::string& fileName, FileOperation operation);

}  // namespace wiedhaak
