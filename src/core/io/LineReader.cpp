// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineReader.h"

#include "FileError.h"
#include "TextOps.h"

#include <algorithm>
#include <cstring>

namespace wiedhaak {

namespace {

// Reads a file in pieces through one buffer and hands out its lines as views into that buffer. The
// unread bytes are those from begin_ to end_; Fill adds more after them and may move or replace
// the buffer, so a view lasts only until the next call that reads. A line longer than heldSize_
// comes in parts: the first from ReadLineAcrossReads, which sets cut_, then the rest from
// NextPieceOfCutLine until it returns false.
constexpr std::size_t kShortRest = 4096;

}  // namespace

// Room for two reads lets a rest of up to one read size stay in front of the next read without
// growing. file_ must be declared before name_, and readSize_ before the members sized by it, as
// their values are taken from these.
LineReader::LineReader(std::unique_ptr<InputFile> file, std::size_t readSize, std::size_t heldSize)
    : file_(std::move(file)),
      name_(file_ ? file_->Name() : std::string()),
      readSize_(std::max<std::size_t>(readSize, 1)),
      heldSize_(std::max(heldSize, readSize_)),
      buffer_(std::make_unique<char[]>(2 * readSize_ + kReadableSlack)),
      capacity_(2 * readSize_) {}

LineReader::LineReader(std::string name) : LineReader(nullptr, 1) {
    name_ = std::move(name);
}

void LineReader::RequireOpen() const {
    if (!file_) {
        throw FileError(name_, FileOperation::Read, std::make_error_code(std::errc::bad_file_descriptor));
    }
}

// Stops before a kEndOfInput byte without consuming it, so that SkipAfterEndOfInputMark can start
// from it.
bool LineReader::AtEndOfData() {
    RequireOpen();
    if (begin_ == end_) {
        Fill();
    }
    return begin_ == end_ || buffer_[begin_] == kEndOfInput;
}

DetectedEncoding LineReader::DetectEncoding() {
    // One read may bring fewer bytes than asked, and the tests below need up to four.
    while (end_ - begin_ < 4 && !endOfFile_) {
        RequireOpen();
        Fill();
    }
    std::string_view start(buffer_.get() + begin_, end_ - begin_);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    DetectedEncoding found;
    if (start.substr(0, 3) == ByteOrderMark(TextEncoding::Utf8WithMark)) {
        found = {TextEncoding::Utf8WithMark, true};
        begin_ += 3;
    } else if (start.substr(0, 2) == ByteOrderMark(TextEncoding::Utf16LE)) {
        found = {TextEncoding::Utf16LE, true};
        begin_ += 2;
    } else if (start.substr(0, 2) == ByteOrderMark(TextEncoding::Utf16BE)) {
        found = {TextEncoding::Utf16BE, true};
        begin_ += 2;
    } else if (start.size() >= 4 && isDigit(start[0]) && start[1] == '\0' && isBlank(start[2]) &&
               start[3] == '\0') {
        // A digit and a blank, each paired with a zero byte, show UTF-16 without a mark: 30 00 20
        // 00 is little-endian, 00 30 00 20 big-endian. Nothing is skipped, as these bytes are
        // text.
        found = {TextEncoding::Utf16LE, false};
    } else if (start.size() >= 4 && start[0] == '\0' && isDigit(start[1]) && start[2] == '\0' &&
               isBlank(start[3])) {
        found = {TextEncoding::Utf16BE, false};
    }
    return found;
}

std::size_t LineReader::ReadBytes(char* out, std::size_t size) {
    RequireOpen();
    // Buffered bytes go first to keep the order of the file; the count may be below size though
    // more follows.
    if (begin_ < end_) {
        std::size_t n = std::min(size, end_ - begin_);
        std::memcpy(out, buffer_.get() + begin_, n);
        begin_ += n;
        return n;
    }
    return endOfFile_ ? 0 : file_->Read(out, size);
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
        // With heldSize_ 100, a line of 100 bytes comes back whole, while one of 250 gives its
        // first 100 here and leaves 150 for NextPieceOfCutLine.
        if (lineBreak - begin_ > heldSize_) {
            // A line longer than may be held: its first part now, the rest in pieces.
            std::string_view part(base + begin_, heldSize_);
            begin_ += heldSize_;
            cut_ = true;
            return part;
        }
        if (lineBreak < end_) {
            std::size_t after = lineBreak + 1;
            lastBreak_ = LineBreak::Lf;
            if (buffer_[lineBreak] == '\r') {
                if (after == end_ && !endOfFile_) {
                    // An LF may follow in the next read; CR LF is one break, not two.
                    scanned = lineBreak - begin_;
                    Fill();
                    continue;
                }
                lastBreak_ = LineBreak::Cr;
                if (after < end_ && buffer_[after] == '\n') {
                    ++after;
                    lastBreak_ = LineBreak::CrLf;
                }
            }
            std::string_view line(base + begin_, lineBreak - begin_);
            begin_ = after;
            return line;
        }
        if (endOfFile_) {
            std::string_view line(base + begin_, end_ - begin_);
            begin_ = end_;
            lastBreak_ = LineBreak::None;
            return line;
        }
        // Fill may move the data, so an offset stays true where a pointer would not; the next
        // search starts after these bytes.
        scanned = end_ - begin_;
        Fill();
    }
}

bool LineReader::NextPieceOfCutLine(std::string_view& piece) {
    while (cut_) {
        if (begin_ == end_) {
            if (endOfFile_) {
                cut_ = false;
                lastBreak_ = LineBreak::None;
                break;
            }
            Fill();
            continue;
        }
        const char* start = buffer_.get() + begin_;
        const char* end = buffer_.get() + end_;
        const char* lineBreak = FindLineBreak(start, end);
        // Text before the break goes out first; the break itself is taken by a later call, which
        // then returns false with lastBreak_ set.
        if (lineBreak > start) {
            piece = std::string_view(start, static_cast<std::size_t>(lineBreak - start));
            begin_ += piece.size();
            return true;
        }
        if (*lineBreak == '\r' && lineBreak + 1 == end && !endOfFile_) {
            // An LF may follow in the next read; CR LF is one break, not two.
            Fill();
            continue;
        }
        begin_ += 1;
        lastBreak_ = *lineBreak == '\n' ? LineBreak::Lf : LineBreak::Cr;
        if (*lineBreak == '\r' && begin_ < end_ && buffer_[begin_] == '\n') {
            ++begin_;
            lastBreak_ = LineBreak::CrLf;
        }
        cut_ = false;
    }
    return false;
}

void LineReader::PassOverRestOfCutLine() {
    std::string_view ignored;
    while (NextPieceOfCutLine(ignored)) {
    }
}

std::uint64_t LineReader::SkipAfterEndOfInputMark() {
    const auto data = [this](std::size_t from) {
        for (std::size_t i = from; i < end_ && !dataAfterMark_; ++i) {
            dataAfterMark_ = !IsBlank(buffer_[i]) && buffer_[i] != kEndOfInput;
        }
    };
    // The byte at begin_ must be the mark itself, which is not counted: a mark followed by two
    // spaces and an X gives 3 and sets dataAfterMark_.
    std::uint64_t skipped = end_ - begin_ - 1;
    data(begin_ + 1);
    begin_ = end_;
    while (!endOfFile_) {
        Fill();
        skipped += end_ - begin_;
        data(begin_);
        begin_ = end_;
    }
    return skipped;
}

void LineReader::Close() {
    // Without this, NextPieceOfCutLine could go on to call Fill after file_ is gone.
    cut_ = false;
    if (!file_) {
        throw FileError(name_, FileOperation::Close, std::make_error_code(std::errc::bad_file_descriptor));
    }
    // Taken out of file_ before closing, so that the reader counts as closed even if Close throws.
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
    // A short rest moves to the front every time, so that the reads go to the same memory, which stays in
    // the processor's cache; a longer one only when there is no room after it.
    if (begin_ > 0 && (capacity_ - end_ < readSize_ || end_ - begin_ <= kShortRest)) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // The unread data is at the front by now. With a read size of 100, 150 unread bytes in a
    // capacity of 200 leave room for 50, so the buffer grows to 400.
    if (capacity_ - end_ < readSize_) {
        std::size_t capacity = std::max(2 * capacity_, end_ + readSize_);
        auto grown = std::make_unique<char[]>(capacity + kReadableSlack);
        std::memcpy(grown.get(), buffer_.get(), end_);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }
    std::size_t got = file_->Read(buffer_.get() + end_, readSize_);
    if (got == 0) {
        endOfFile_ = true;
    }
    end_ += got;
}

}  // namespace wiedhaak
