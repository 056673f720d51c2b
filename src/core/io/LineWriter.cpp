// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineWriter.h"

#include "FileError.h"

#include <algorithm>
#include <bit>

namespace wiedhaak {

namespace {

constexpr char kLineBreak[] = {'\r', '\n'};

}  // namespace

LineWriter::LineWriter(std::unique_ptr<OutputFile> file, std::size_t bufferSize)
    : file_(std::move(file)),
      name_(file_ ? file_->Name() : std::string()),
      buffer_(std::make_unique<char[]>(bufferSize)),
      capacity_(file_ ? bufferSize : 0) {}

LineWriter::LineWriter(std::string name) : LineWriter(nullptr, 0) {
    name_ = std::move(name);
}

void LineWriter::Flush() {
    std::size_t used = used_;
    // What could not be written is dropped either way; keeping it would only write it twice.
    used_ = 0;
    file_->Write(buffer_.get(), used);
}

void LineWriter::WriteLineSlow(std::string_view line) {
    WriteRaw(line.data(), line.size());
    WriteRaw(kLineBreak, sizeof kLineBreak);
}

void LineWriter::Begin(DetectedEncoding encoding) {
    bigEndian_ = encoding.encoding == TextEncoding::Utf16BE;
    if (encoding.mark) {
        std::string_view mark = ByteOrderMark(encoding.encoding);
        WriteRaw(mark.data(), mark.size());
    }
}

void LineWriter::WriteLine(std::u16string_view line) {
    WriteLinePart(line);
    WriteLinePart(std::u16string_view(u"\r\n"));
}

void LineWriter::WriteLinePart(std::u16string_view part) {
    // Encoded straight into the buffer, as much at a time as it has room for.
    while (!part.empty()) {
        const std::size_t n = std::min(part.size(), (capacity_ - used_) / 2);
        if (n == 0) {
            // No room for a whole unit: this one goes through WriteRaw, which makes room or fails.
            char bytes[2];
            EncodeUnits(part.data(), 1, bytes, bigEndian_);
            WriteRaw(bytes, 2);
            part.remove_prefix(1);
            continue;
        }
        EncodeUnits(part.data(), n, buffer_.get() + used_, bigEndian_);
        used_ += 2 * n;
        part.remove_prefix(n);
    }
}

void LineWriter::EncodeUnits(const char16_t* units, std::size_t count, char* out, bool bigEndian) noexcept {
    if (bigEndian == (std::endian::native == std::endian::big)) {
        std::memcpy(out, units, 2 * count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t swapped = ByteSwapped(units[i]);
        std::memcpy(out + 2 * i, &swapped, 2);
    }
}

void LineWriter::WriteRaw(const char* data, std::size_t size) {
    if (size <= capacity_ - used_) {
        std::memcpy(buffer_.get() + used_, data, size);
        used_ += size;
        return;
    }
    if (!file_) {
        throw FileError(name_, FileOperation::Write, std::make_error_code(std::errc::bad_file_descriptor));
    }
    // The buffer is filled to its end before it is written out: every write but the last is of its whole
    // size, so that the writes start at the same place in the system's pages of the file.
    const std::size_t first = capacity_ - used_;
    std::memcpy(buffer_.get() + used_, data, first);
    used_ = capacity_;
    Flush();
    data += first;
    size -= first;
    if (size <= capacity_) {
        std::memcpy(buffer_.get(), data, size);
        used_ = size;
    } else {
        file_->Write(data, size);
    }
}

void LineWriter::Close() {
    if (!file_) {
        throw FileError(name_, FileOperation::Close, std::make_error_code(std::errc::bad_file_descriptor));
    }
    std::unique_ptr<OutputFile> file = std::move(file_);
    capacity_ = 0;
    std::size_t used = used_;
    used_ = 0;
    try {
        file->Write(buffer_.get(), used);
    } catch (...) {
        // Closing even when writing out failed: the file must not stay open behind the error.
        try {
            file->Close();
        } catch (...) {
        }
        throw;
    }
    file->Close();
}

}  // namespace wiedhaak
