#include "LineReader.h"

#include "FileError.h"

#include <algorithm>
#include <cstring>

namespace wiedhaak {

LineReader::LineReader(std::unique_ptr<InputFile> file, std::size_t readSize)
    : file_(std::move(file)),
      name_(file_ ? file_->Name() : std::string()),
      readSize_(std::max<std::size_t>(readSize, 1)),
      buffer_(std::make_unique<char[]>(2 * readSize_)),
      capacity_(2 * readSize_) {}

LineReader::LineReader(std::string name) : LineReader(nullptr, 1) {
    name_ = std::move(name);
}

bool LineReader::AtEndOfData() {
    if (!file_) {
        throw FileError(name_, FileOperation::Read, std::make_error_code(std::errc::bad_file_descriptor));
    }
    if (begin_ == end_) {
        Fill();
    }
    return begin_ == end_ || buffer_[begin_] == kEndOfInput;
}

std::string_view LineReader::ReadLineAcrossReads() {
    if (AtEnd()) {
        return {};
    }
    std::size_t scanned = 0;  // bytes of the line, counted from begin_, known to hold no break
    for (;;) {
        const char* base = buffer_.get();
        std::size_t lineBreak =
            static_cast<std::size_t>(FindLineBreak(base + begin_ + scanned, base + end_) - base);
        if (lineBreak < end_) {
            std::size_t after = lineBreak + 1;
            if (buffer_[lineBreak] == '\r') {
                if (after == end_ && !endOfFile_) {
                    // An LF may follow in the next read; CR LF is one break, not two.
                    scanned = lineBreak - begin_;
                    Fill();
                    continue;
                }
                if (after < end_ && buffer_[after] == '\n') {
                    ++after;
                }
            }
            std::string_view line(base + begin_, lineBreak - begin_);
            begin_ = after;
            return line;
        }
        if (endOfFile_) {
            std::string_view line(base + begin_, end_ - begin_);
            begin_ = end_;
            return line;
        }
        scanned = end_ - begin_;
        Fill();
    }
}

void LineReader::Close() {
    if (!file_) {
        throw FileError(name_, FileOperation::Close, std::make_error_code(std::errc::bad_file_descriptor));
    }
    std::unique_ptr<InputFile> file = std::move(file_);
    begin_ = end_ = 0;
    file->Close();
}

// Appends the next piece of the file after end_, first making room: the unread data moves to the front,
// and the buffer grows only when a line in progress fills it.
void LineReader::Fill() {
    if (endOfFile_) {
        return;
    }
    if (capacity_ - end_ < readSize_) {
        if (begin_ > 0) {
            std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        if (capacity_ - end_ < readSize_) {
            std::size_t capacity = std::max(2 * capacity_, end_ + readSize_);
            auto grown = std::make_unique<char[]>(capacity);
            std::memcpy(grown.get(), buffer_.get(), end_);
            buffer_ = std::move(grown);
            capacity_ = capacity;
        }
    }
    std::size_t got = file_->Read(buffer_.get() + end_, readSize_);
    if (got == 0) {
        endOfFile_ = true;
    }
    end_ += got;
}

}  // namespace wiedhaak
