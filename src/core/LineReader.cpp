#include "LineReader.h"

#include <algorithm>
#include <cstring>

#include "FileError.h"

namespace wiedhaak {

LineReader::LineReader(std::unique_ptr<InputFile> file, std::size_t readSize)
    : file_(std::move(file)),
      name_(file_ ? file_->Name() : std::string()),
      readSize_(std::max<std::size_t>(readSize, 1)),
      buffer_(std::make_unique<char[]>(2 * readSize_)),
      capacity_(2 * readSize_) {}

void LineReader::ThrowNotOpen() const {
    throw FileError(name_, FileOperation::Read, std::make_error_code(std::errc::bad_file_descriptor));
}

bool LineReader::AtEnd() {
    if (!file_) {
        ThrowNotOpen();
    }
    if (begin_ == end_) {
        Fill();
    }
    return begin_ == end_ || buffer_[begin_] == kEndOfInput;
}

std::string_view LineReader::ReadLine() {
    if (begin_ == end_ || buffer_[begin_] == kEndOfInput) {
        if (AtEnd()) {
            return {};
        }
    }
    std::size_t scanned = 0;  // bytes of the line, counted from begin_, known to hold no break
    for (;;) {
        std::size_t lineBreak = NextBreak(begin_ + scanned);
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
            std::string_view line(buffer_.get() + begin_, lineBreak - begin_);
            begin_ = after;
            return line;
        }
        if (endOfFile_) {
            std::string_view line(buffer_.get() + begin_, end_ - begin_);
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
    begin_ = end_ = nextLf_ = nextCr_ = 0;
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
            std::size_t shift = begin_;
            std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
            end_ -= shift;
            nextLf_ = std::max(nextLf_, shift) - shift;
            nextCr_ = std::max(nextCr_, shift) - shift;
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

std::size_t LineReader::NextOf(char c, std::size_t& cached, std::size_t from) {
    if (cached < from) {
        cached = from;
    } else if (cached == end_ || buffer_[cached] == c) {
        return cached;
    }
    // Nothing before cached holds c: it is where the last search stopped, at the end of the data then.
    const void* found = std::memchr(buffer_.get() + cached, c, end_ - cached);
    cached = found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get()) : end_;
    return cached;
}

std::size_t LineReader::NextBreak(std::size_t from) {
    return std::min(NextOf('\n', nextLf_, from), NextOf('\r', nextCr_, from));
}

}  // namespace wiedhaak
