// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf16LineReader.h"

#include "FileError.h"
#include "TextOps.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace wiedhaak {

namespace {

constexpr char16_t kEndOfInput = 0x1A;

// Reads of this many units at a time, into a buffer of twice as many; past its units, kReadableSlack more
// may be read.
constexpr std::size_t kReadUnits = LineReader::kDefaultReadSize / 2;
constexpr std::size_t kShortRest = 2048;

}  // namespace

Utf16LineReader::Utf16LineReader(LineReader& bytes, bool bigEndian, std::size_t heldUnits,
                                 std::uint64_t firstByte)
    : bytes_(bytes),
      bigEndian_(bigEndian),
      heldUnits_(std::max<std::size_t>(heldUnits, 1)),
      units_(std::make_unique<char16_t[]>(2 * kReadUnits + LineReader::kReadableSlack)),
      capacity_(2 * kReadUnits),
      bytesRead_(firstByte) {}

// Reads the next piece of the file after the units not read yet, straight into the buffer, and puts the
// bytes of each unit in the processor's order; false at the end of the file.
bool Utf16LineReader::Fill() {
    if (endOfFile_) {
        return false;
    }
    // A short rest moves to the front every time, as LineReader's does; the buffer grows only when a line
    // in progress fills it.
    if (begin_ > 0 && (capacity_ - size_ < kReadUnits || size_ - begin_ <= kShortRest)) {
        std::memmove(units_.get(), units_.get() + begin_, (size_ - begin_) * sizeof(char16_t));
        size_ -= begin_;
        begin_ = 0;
    }
    if (capacity_ - size_ < kReadUnits) {
        const std::size_t capacity = std::max(2 * capacity_, size_ + kReadUnits);
        auto grown = std::make_unique<char16_t[]>(capacity + LineReader::kReadableSlack);
        std::memcpy(grown.get(), units_.get(), size_ * sizeof(char16_t));
        units_ = std::move(grown);
        capacity_ = capacity;
    }
    // The bytes go where the units will stand; a byte left over from the last read, whose partner is the
    // first byte of this one, goes first.
    auto* bytes = reinterpret_cast<char*>(units_.get() + size_);
    std::size_t have = 0;
    if (carry_ >= 0) {
        bytes[0] = static_cast<char>(carry_);
        carry_ = -1;
        have = 1;
    }
    const std::size_t got = bytes_.ReadBytes(bytes + have, 2 * kReadUnits - have);
    if (got == 0) {
        endOfFile_ = true;
        if (have == 1) {
            // A last byte without its partner is no character: said rather than read as one.
            throw FileError(bytes_.Name(), FileOperation::Read, OddUtf16Length(), bytesRead_ - 1);
        }
        return false;
    }
    bytesRead_ += got;
    have += got;
    const std::size_t whole = have / 2;
    if (have % 2 != 0) {
        carry_ = static_cast<unsigned char>(bytes[have - 1]);
    }
    if (bigEndian_ != (std::endian::native == std::endian::big)) {
        char16_t* units = units_.get() + size_;
        for (std::size_t i = 0; i < whole; ++i) {
            units[i] = ByteSwapped(units[i]);
        }
    }
    size_ += whole;
    return true;
}

bool Utf16LineReader::AtEnd() {
    if (cut_) {
        PassOverRestOfCutLine();
    }
    while (begin_ == size_ && Fill()) {
    }
    return begin_ == size_ || units_[begin_] == kEndOfInput;
}

bool Utf16LineReader::AtEndOfInputMark() const noexcept {
    return begin_ < size_ && units_[begin_] == kEndOfInput;
}

std::uint64_t Utf16LineReader::SkipAfterEndOfInputMark() {
    std::uint64_t skipped = 2 * (size_ - begin_ - 1) + (carry_ >= 0 ? 1 : 0);
    for (std::size_t i = begin_ + 1; i < size_ && !dataAfterMark_; ++i) {
        dataAfterMark_ = !IsBlank(units_[i]) && units_[i] != kEndOfInput;
    }
    begin_ = size_;
    carry_ = -1;
    // The rest is looked at byte by byte: a unit with a byte above a blank's is taken for data.
    char ignored[4096];
    while (std::size_t got = bytes_.ReadBytes(ignored, sizeof ignored)) {
        skipped += got;
        for (std::size_t i = 0; i < got && !dataAfterMark_; ++i) {
            dataAfterMark_ = !IsBlank(ignored[i]) && ignored[i] != kEndOfInput;
        }
    }
    endOfFile_ = true;
    return skipped;
}

bool Utf16LineReader::NextPieceOfCutLine(std::u16string_view& piece) {
    while (cut_) {
        if (begin_ == size_) {
            if (!Fill() && begin_ == size_) {
                cut_ = false;
                lastBreak_ = LineBreak::None;
            }
            continue;
        }
        std::size_t lineBreak = Units().find_first_of(u"\r\n", begin_);
        if (lineBreak == std::u16string_view::npos) {
            lineBreak = size_;
        }
        if (lineBreak > begin_) {
            piece = std::u16string_view(units_.get() + begin_, lineBreak - begin_);
            begin_ = lineBreak;
            return true;
        }
        if (units_[lineBreak] == u'\r' && lineBreak + 1 == size_ && !endOfFile_) {
            // An LF may follow in the next piece; CR LF is one break, not two.
            Fill();
            continue;
        }
        begin_ = lineBreak + 1;
        lastBreak_ = units_[lineBreak] == u'\n' ? LineBreak::Lf : LineBreak::Cr;
        if (units_[lineBreak] == u'\r' && begin_ < size_ && units_[begin_] == u'\n') {
            ++begin_;
            lastBreak_ = LineBreak::CrLf;
        }
        cut_ = false;
    }
    return false;
}

void Utf16LineReader::PassOverRestOfCutLine() {
    std::u16string_view ignored;
    while (NextPieceOfCutLine(ignored)) {
    }
}

std::u16string_view Utf16LineReader::ReadLine() {
    if (AtEnd()) {
        return {};
    }
    std::size_t scanned = 0;  // units after begin_ known to hold no break; Fill may move them to the front
    for (;;) {
        std::size_t lineBreak = Units().find_first_of(u"\r\n", begin_ + scanned);
        if ((lineBreak == std::u16string_view::npos ? size_ : lineBreak) - begin_ > heldUnits_) {
            // A line longer than may be held: its first part now, the rest in pieces.
            std::u16string_view part(units_.get() + begin_, heldUnits_);
            begin_ += heldUnits_;
            cut_ = true;
            return part;
        }
        if (lineBreak == std::u16string_view::npos) {
            scanned = size_ - begin_;
            if (Fill() || begin_ + scanned < size_) {
                continue;
            }
            std::u16string_view line(units_.get() + begin_, size_ - begin_);
            begin_ = size_;
            lastBreak_ = LineBreak::None;
            return line;
        }
        if (units_[lineBreak] == u'\r' && lineBreak + 1 == size_ && !endOfFile_) {
            // An LF may follow in the next piece; CR LF is one break, not two.
            scanned = lineBreak - begin_;
            Fill();
            continue;
        }
        std::size_t after = lineBreak + 1;
        lastBreak_ = units_[lineBreak] == u'\n' ? LineBreak::Lf : LineBreak::Cr;
        if (units_[lineBreak] == u'\r' && after < size_ && units_[after] == u'\n') {
            ++after;
            lastBreak_ = LineBreak::CrLf;
        }
        std::u16string_view line(units_.get() + begin_, lineBreak - begin_);
        begin_ = after;
        return line;
    }
}

}  // namespace wiedhaak
