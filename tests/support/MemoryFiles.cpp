// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryFiles.h"

#include "FileError.h"

#include <algorithm>
#include <cstring>

namespace wiedhaak::test {

MemoryInputFile::MemoryInputFile(std::string bytes, std::size_t chunk, std::string name)
    : bytes_(std::move(bytes)), chunk_(std::max<std::size_t>(chunk, 1)), name_(std::move(name)) {}

std::size_t MemoryInputFile::Read(char* buffer, std::size_t size) {
    if (failAfter && position_ >= *failAfter) {
        throw FileError(name_, FileOperation::Read, std::make_error_code(std::errc::io_error));
    }
    std::size_t n = std::min({size, chunk_, bytes_.size() - position_});
    if (failAfter) {
        n = std::min(n, *failAfter - position_);
    }
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

void MemoryInputFile::Close() {
    if (closed) {
        *closed = true;
    }
    if (failClose) {
        throw FileError(name_, FileOperation::Close, std::make_error_code(std::errc::io_error));
    }
}

MemoryOutputFile::MemoryOutputFile(std::shared_ptr<std::string> sink, std::string name)
    : sink_(std::move(sink)), name_(std::move(name)) {}

void MemoryOutputFile::Write(const char* data, std::size_t size) {
    if (failAfter && sink_->size() + size > *failAfter) {
        throw FileError(name_, FileOperation::Write, std::make_error_code(std::errc::no_space_on_device));
    }
    sink_->append(data, size);
}

void MemoryOutputFile::Close() {
    if (closed) {
        *closed = true;
    }
    if (failClose) {
        throw FileError(name_, FileOperation::Close, std::make_error_code(std::errc::io_error));
    }
}

}  // namespace wiedhaak::test
