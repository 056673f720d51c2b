// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileStream.h"
#include "LineBreaks.h"
#include "TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wiedhaak {

// How a line ended.
enum class LineBreak { None, Lf, CrLf, Cr };

// How the last of the whole lines [begin, end) ended.
template <typename Unit>
LineBreak LastBreakOf(const Unit* begin, const Unit* end) noexcept {
    if (end[-1] != Unit('\n')) {
        return LineBreak::Cr;
    }
    return end - begin >= 2 && end[-2] == Unit('\r') ? LineBreak::CrLf : LineBreak::Lf;
}

// Reads an 8-bit text file line by line. A line ends at LF, CR LF or a CR alone; the break is not part of
// the line. A last line without a break is still a line. A Ctrl-Z byte where a line would begin ends the
// input. Lines have no length limit, but memory does: of a line longer than the held size, ReadLine gives
// the first part only (LineWasCut), and the rest comes in pieces (NextPieceOfCutLine) or is passed over
// by the next ReadLine.
class LineReader {
public:
    static constexpr std::size_t kDefaultReadSize = 256 * 1024;
    static constexpr std::size_t kDefaultHeldSize = 1024 * 1024;
    static constexpr char kEndOfInput = 0x1A;
    // Past the end of what was read the buffer may still be read this far, for copies that move whole
    // blocks of bytes and use only the first of them.
    static constexpr std::size_t kReadableSlack = 32;

    // Takes over the open file; readSize is the most it asks of the file in one read, heldSize the most
    // of a line it holds at once (at least readSize).
    explicit LineReader(std::unique_ptr<InputFile> file, std::size_t readSize = kDefaultReadSize,
                        std::size_t heldSize = kDefaultHeldSize);
    // A reader bound to a name whose file could not be opened: every operation fails as on a closed file.
    explicit LineReader(std::string name);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Looks at the start of the file, before the first line is read: a UTF-8 byte-order mark is passed
    // over; UTF-16 is known by its mark (passed over too), or without one by a first line that reads as
    // UTF-16: a digit, a NUL, a blank and a NUL (little-endian) or the mirror of it (big-endian) as its
    // first four bytes. Throws FileError as ReadLine does.
    DetectedEncoding DetectEncoding();

    // True when no line is left. Throws FileError when reading fails or the file is not open.
    bool AtEnd() {
        if (cut_) {
            PassOverRestOfCutLine();
        }
        if (begin_ < end_) {
            return buffer_[begin_] == kEndOfInput;
        }
        return AtEndOfData();
    }

    // The next line without its break, valid until the next call; empty at the end of the input.
    // Throws FileError when reading fails or the file is not open.
    std::string_view ReadLine() {
        if (cut_) {
            PassOverRestOfCutLine();
        }
        // Most lines stand whole in the buffer, their break included (and for a CR the byte after it, which
        // may be the LF of a CR LF).
        if (begin_ < end_ && buffer_[begin_] != kEndOfInput) {
            const char* line = buffer_.get() + begin_;
            const char* end = buffer_.get() + end_;
            const char* lineBreak = FindLineBreak(line, end);
            if ((lineBreak + 1 < end || (lineBreak + 1 == end && *lineBreak == '\n')) &&
                static_cast<std::size_t>(lineBreak - line) <= heldSize_) {
                std::size_t after = static_cast<std::size_t>(lineBreak - buffer_.get()) + 1;
                lastBreak_ = *lineBreak == '\n' ? LineBreak::Lf : LineBreak::Cr;
                if (*lineBreak == '\r' && after < end_ && buffer_[after] == '\n') {
                    ++after;
                    lastBreak_ = LineBreak::CrLf;
                }
                begin_ = after;
                return std::string_view(line, static_cast<std::size_t>(lineBreak - line));
            }
        }
        return ReadLineAcrossReads();
    }

    // The lines that stand whole in what was read, from the next one on, their breaks included, for a loop
    // that walks them itself; empty when no whole line is there (ReadLine then reads on). A CR at the end of
    // what was read is left out until the next read tells whether an LF follows. The caller stops at a
    // Ctrl-Z that begins a line and before a line longer than the held size, and says with
    // TakeBufferedLines how much it took.
    std::string_view WholeBufferedLines() const noexcept {
        if (cut_ || begin_ >= end_) {
            return {};
        }
        return std::string_view(buffer_.get() + begin_,
                                LengthOfWholeLines(buffer_.get() + begin_, end_ - begin_, endOfFile_));
    }

    // Marks the first size units of WholeBufferedLines as read: whole lines.
    void TakeBufferedLines(std::size_t size) noexcept {
        if (size > 0) {
            lastBreak_ = LastBreakOf(buffer_.get() + begin_, buffer_.get() + begin_ + size);
            begin_ += size;
        }
    }

    // How the line read last ended; for a cut line, known once its last piece was read.
    LineBreak LastBreak() const noexcept { return lastBreak_; }

    // True when ReadLine gave only the first part of the line read last, and the rest is still to come.
    bool LineWasCut() const noexcept { return cut_; }

    // The next piece of the rest of a cut line, valid until the next call; false, with the line's break
    // read, when nothing of it is left. Throws FileError as ReadLine does.
    bool NextPieceOfCutLine(std::string_view& piece);
    // Reads the rest of a cut line, keeping nothing, up to and with its break; nothing when no line was cut.
    // The next ReadLine or AtEnd does this by itself.
    void PassOverRestOfCutLine();

    // True when the input ended at a Ctrl-Z where a line would begin, not at the end of the file.
    bool AtEndOfInputMark() const noexcept { return begin_ < end_ && buffer_[begin_] == kEndOfInput; }

    // Reads the rest of the file after that Ctrl-Z, keeping nothing; returns how many bytes followed it.
    // Throws FileError as ReadLine does.
    std::uint64_t SkipAfterEndOfInputMark();
    // After SkipAfterEndOfInputMark: whether anything but blanks, line breaks and Ctrl-Z followed it.
    bool DataAfterEndOfInputMark() const noexcept { return dataAfterMark_; }

    // Hands over up to size bytes of what is not read yet, as they stand in the file; 0 at its end. For
    // readers of other encodings built on this one. Throws FileError as ReadLine does.
    std::size_t ReadBytes(char* out, std::size_t size);

    // Closes the file. Throws FileError when closing fails or the file was not open; it is closed after.
    void Close();

    // The most of a line held at once.
    std::size_t HeldSize() const noexcept { return heldSize_; }

    bool IsOpen() const noexcept { return file_ != nullptr; }
    const std::string& Name() const noexcept { return name_; }

private:
    void RequireOpen() const;
    bool AtEndOfData();
    std::string_view ReadLineAcrossReads();
    void Fill();

    std::unique_ptr<InputFile> file_;
    std::string name_;
    std::size_t readSize_;
    std::size_t heldSize_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;  // the unread data is [begin_, end_)
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    bool cut_ = false;  // the line read last goes on after what ReadLine gave of it
    bool dataAfterMark_ = false;
    LineBreak lastBreak_ = LineBreak::None;
};

}  // namespace wiedhaak
