#include "Utf16LineReader.h"

#include <algorithm>

namespace wiedhaak {

namespace {

constexpr char16_t kEndOfInput = 0x1A;

}  // namespace

Utf16LineReader::Utf16LineReader(LineReader& bytes, bool bigEndian, std::size_t heldUnits)
    : bytes_(bytes),
      bigEndian_(bigEndian),
      heldUnits_(std::max<std::size_t>(heldUnits, 1)),
      raw_(LineReader::kDefaultReadSize) {}

// Decodes the next piece of the file into units, after those not read yet; false at the end of the file.
bool Utf16LineReader::Fill() {
    if (endOfFile_) {
        return false;
    }
    if (begin_ > 0 && begin_ * 2 >= units_.size()) {
        units_.erase(0, begin_);
        begin_ = 0;
    }
    std::size_t got = bytes_.ReadBytes(raw_.data(), raw_.size());
    if (got == 0) {
        endOfFile_ = true;
        if (carry_ >= 0) {
            // A last byte without its partner: kept as a unit of its own rather than lost.
            units_ += static_cast<char16_t>(carry_);
            carry_ = -1;
        }
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw_.data());
    auto unit = [this](unsigned char first, unsigned char second) {
        return static_cast<char16_t>(bigEndian_ ? (first << 8) | second : (second << 8) | first);
    };
    std::size_t i = 0;
    if (carry_ >= 0) {
        units_ += unit(static_cast<unsigned char>(carry_), bytes[0]);
        carry_ = -1;
        i = 1;
    }
    // Decoded in place after the units already there, in a loop the compiler can widen.
    const std::size_t whole = (got - i) / 2;
    const std::size_t at = units_.size();
    units_.resize(at + whole);
    char16_t* out = units_.data() + at;
    for (std::size_t k = 0; k < whole; ++k) {
        out[k] = unit(bytes[i + 2 * k], bytes[i + 2 * k + 1]);
    }
    i += 2 * whole;
    if (i < got) {
        carry_ = bytes[i];
    }
    return true;
}

bool Utf16LineReader::AtEnd() {
    if (cut_) {
        PassOverRestOfCutLine();
    }
    while (begin_ == units_.size() && Fill()) {
    }
    return begin_ == units_.size() || units_[begin_] == kEndOfInput;
}

bool Utf16LineReader::AtEndOfInputMark() const noexcept {
    return begin_ < units_.size() && units_[begin_] == kEndOfInput;
}

std::uint64_t Utf16LineReader::SkipAfterEndOfInputMark() {
    std::uint64_t skipped = 2 * (units_.size() - begin_ - 1) + (carry_ >= 0 ? 1 : 0);
    begin_ = units_.size();
    carry_ = -1;
    while (std::size_t got = bytes_.ReadBytes(raw_.data(), raw_.size())) {
        skipped += got;
    }
    endOfFile_ = true;
    return skipped;
}

bool Utf16LineReader::NextPieceOfCutLine(std::u16string_view& piece) {
    while (cut_) {
        if (begin_ == units_.size()) {
            if (!Fill() && begin_ == units_.size()) {
                cut_ = false;
                lastBreak_ = LineBreak::None;
            }
            continue;
        }
        std::size_t lineBreak = units_.find_first_of(u"\r\n", begin_);
        if (lineBreak == std::u16string::npos) {
            lineBreak = units_.size();
        }
        if (lineBreak > begin_) {
            piece = std::u16string_view(units_.data() + begin_, lineBreak - begin_);
            begin_ = lineBreak;
            return true;
        }
        if (units_[lineBreak] == u'\r' && lineBreak + 1 == units_.size() && !endOfFile_) {
            // An LF may follow in the next piece; CR LF is one break, not two.
            Fill();
            continue;
        }
        begin_ = lineBreak + 1;
        lastBreak_ = units_[lineBreak] == u'\n' ? LineBreak::Lf : LineBreak::Cr;
        if (units_[lineBreak] == u'\r' && begin_ < units_.size() && units_[begin_] == u'\n') {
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
        std::size_t lineBreak = units_.find_first_of(u"\r\n", begin_ + scanned);
        if ((lineBreak == std::u16string::npos ? units_.size() : lineBreak) - begin_ > heldUnits_) {
            // A line longer than may be held: its first part now, the rest in pieces.
            std::u16string_view part(units_.data() + begin_, heldUnits_);
            begin_ += heldUnits_;
            cut_ = true;
            return part;
        }
        if (lineBreak == std::u16string::npos) {
            scanned = units_.size() - begin_;
            if (Fill() || begin_ + scanned < units_.size()) {
                continue;
            }
            std::u16string_view line(units_.data() + begin_, units_.size() - begin_);
            begin_ = units_.size();
            lastBreak_ = LineBreak::None;
            return line;
        }
        if (units_[lineBreak] == u'\r' && lineBreak + 1 == units_.size() && !endOfFile_) {
            // An LF may follow in the next piece; CR LF is one break, not two.
            scanned = lineBreak - begin_;
            Fill();
            continue;
        }
        std::size_t after = lineBreak + 1;
        lastBreak_ = units_[lineBreak] == u'\n' ? LineBreak::Lf : LineBreak::Cr;
        if (units_[lineBreak] == u'\r' && after < units_.size() && units_[after] == u'\n') {
            ++after;
            lastBreak_ = LineBreak::CrLf;
        }
        std::u16string_view line(units_.data() + begin_, lineBreak - begin_);
        begin_ = after;
        return line;
    }
}

}  // namespace wiedhaak
