// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wiedhaak {

// Reads the lines of a UTF-16 file from the bytes of a LineReader past its byte-order mark. Lines, breaks,
// Ctrl-Z and lines longer than may be held are those of an 8-bit file, taken on 16-bit code units instead of
// bytes.
class Utf16LineReader {
public:
    // firstByte: where the bytes start in the file (after a byte-order mark, 2), for the offset an odd last
    // byte is said at: a FileError (OddUtf16Length) rather than half a character read as one.
    Utf16LineReader(LineReader& bytes, bool bigEndian,
                    std::size_t heldUnits = LineReader::kDefaultHeldSize / 2, std::uint64_t firstByte = 0);

    // True when no line is left. Throws FileError as LineReader does.
    bool AtEnd();
    // The next line's code units without its break, valid until the next call; empty at the end.
    std::u16string_view ReadLine();
    LineBreak LastBreak() const noexcept { return lastBreak_; }
    // As LineReader's: the whole lines decoded so far, from the next one on, and how much of them was taken.
    std::u16string_view WholeBufferedLines() const noexcept {
        if (cut_ || begin_ >= size_) {
            return {};
        }
        return std::u16string_view(units_.get() + begin_,
                                   LengthOfWholeLines(units_.get() + begin_, size_ - begin_, endOfFile_));
    }
    void TakeBufferedLines(std::size_t size) noexcept {
        if (size > 0) {
            lastBreak_ = LastBreakOf(units_.get() + begin_, units_.get() + begin_ + size);
            begin_ += size;
        }
    }
    // The most of a line held at once, in units.
    std::size_t HeldSize() const noexcept { return heldUnits_; }
    // As LineReader's: ReadLine gave the first part of a longer line, whose rest comes in pieces.
    bool LineWasCut() const noexcept { return cut_; }
    bool NextPieceOfCutLine(std::u16string_view& piece);
    void PassOverRestOfCutLine();
    // True when the input ended at a Ctrl-Z where a line would begin, not at the end of the file.
    bool AtEndOfInputMark() const noexcept;
    // Reads the rest of the file after that Ctrl-Z, keeping nothing; returns how many bytes followed it.
    std::uint64_t SkipAfterEndOfInputMark();
    // After SkipAfterEndOfInputMark: whether anything but blanks, line breaks and Ctrl-Z followed it.
    bool DataAfterEndOfInputMark() const noexcept { return dataAfterMark_; }

private:
    bool Fill();
    std::u16string_view Units() const noexcept { return std::u16string_view(units_.get(), size_); }

    LineReader& bytes_;
    bool bigEndian_;
    std::size_t heldUnits_;
    // The units in the byte order of the processor, kReadableSlack units readable past size_, as
    // LineReader's bytes are.
    std::unique_ptr<char16_t[]> units_;
    std::size_t size_ = 0;
    std::size_t capacity_;
    std::size_t begin_ = 0;  // the unread units are [begin_, size_)
    bool endOfFile_ = false;
    int carry_ = -1;  // a byte read whose partner is still to come, or -1
    bool dataAfterMark_ = false;
    std::uint64_t bytesRead_;  // of the file, its byte-order mark included
    bool cut_ = false;
    LineBreak lastBreak_ = LineBreak::None;
};

}  // namespace wiedhaak
