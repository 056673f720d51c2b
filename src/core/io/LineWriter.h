// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileStream.h"
#include "TextEncoding.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace wiedhaak {

// Writes lines to a file, each followed by CR LF, through a buffer of its own.
class LineWriter {
public:
    static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

    explicit LineWriter(std::unique_ptr<OutputFile> file, std::size_t bufferSize = kDefaultBufferSize);
    // A writer bound to a name whose file could not be opened: every operation fails as on a closed file.
    explicit LineWriter(std::string name);
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Writes the line and CR LF. Throws FileError when writing fails or the file is not open.
    void WriteLine(std::string_view line) {
        if (line.size() + 2 <= capacity_ - used_) {
            char* out = buffer_.get() + used_;
            CopyBytes(out, line.data(), line.size());
            out[line.size()] = '\r';
            out[line.size() + 1] = '\n';
            used_ += line.size() + 2;
        } else {
            WriteLineSlow(line);
        }
    }

    // The free part of the buffer, for a loop that writes lines into it itself, from Free() up to FreeEnd()
    // at most, and then says with Filled where it stopped; before any other call, as that may move them.
    char* Free() noexcept { return buffer_.get() + used_; }
    char* FreeEnd() noexcept { return buffer_.get() + capacity_; }
    void Filled(char* end) noexcept { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    // True when UTF-16 units are written in the other byte order than the processor's.
    bool SwapsUnits() const noexcept { return bigEndian_ != (std::endian::native == std::endian::big); }

    // Writes part of a line as it stands, UTF-16 code units in the byte order Begin set, for a line that
    // comes in pieces; the caller writes its break as the last part. Throws as WriteLine does.
    void WriteLinePart(std::string_view part) { WriteRaw(part.data(), part.size()); }
    void WriteLinePart(std::u16string_view part);

    // Starts the output in the encoding of the input: writes its byte-order mark, if it had one, and sets
    // how the UTF-16 WriteLine stores code units. Call before the first line.
    void Begin(DetectedEncoding encoding);

    // Writes the UTF-16 code units and CR LF, in the byte order Begin set. Throws as WriteLine does.
    void WriteLine(std::u16string_view line);

    // Writes out what is buffered and closes the file; the file is closed even when writing out failed.
    // Throws FileError for the first failure, or when the file was not open.
    void Close();

    bool IsOpen() const noexcept { return file_ != nullptr; }
    const std::string& Name() const noexcept { return name_; }

private:
    // memcpy, with the short copies most lines need done here without a call: two loads and two stores
    // of 8 or 16 bytes that overlap, never touching a byte outside either range.
    static void CopyBytes(char* to, const char* from, std::size_t size) noexcept {
        if (size >= 8 && size <= 16) {
            std::uint64_t head;
            std::uint64_t tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + size - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + size - 8, &tail, 8);
        } else if (size > 16 && size <= 32) {
            char head[16];
            char tail[16];
            std::memcpy(head, from, 16);
            std::memcpy(tail, from + size - 16, 16);
            std::memcpy(to, head, 16);
            std::memcpy(to + size - 16, tail, 16);
        } else {
            std::memcpy(to, from, size);
        }
    }

    // The units in the byte order asked for, as bytes at out.
    static void EncodeUnits(const char16_t* units, std::size_t count, char* out, bool bigEndian) noexcept;
    void WriteLineSlow(std::string_view line);
    void WriteRaw(const char* data, std::size_t size);
    void Flush();

    std::unique_ptr<OutputFile> file_;
    std::string name_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;  // 0 once closed, so that every write takes the slow path and fails there
    std::size_t used_ = 0;
    bool bigEndian_ = false;
};

}  // namespace wiedhaak
