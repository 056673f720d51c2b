// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordTexts.h"

#include <algorithm>
#include <cstring>

namespace wiedhaak {

namespace {

// Packs the texts of records into bytes and reads them back by record number. Pack writes the
// line, cross-reference, title, name count and names, each text behind its size; AddBlock copies a
// finished block into a chunk and notes for each record its block and offset. The getters start a
// Reader there and must read past the earlier fields to reach theirs. The views they return point
// into the chunks, so they last no longer than those.
std::size_t NumberSize(std::uint64_t n) {
    std::size_t size = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++size;
    }
    return size;
}

// Lowest seven bits first, the top bit set on each byte but the last: 300 becomes AC 02, the two
// bytes NumberSize counts.
char* PutNumber(char* out, std::uint64_t n) {
    while (n >= 0x80) {
        *out++ = static_cast<char>(0x80 | (n & 0x7F));
        n >>= 7;
    }
    *out++ = static_cast<char>(n);
    return out;
}

char* PutText(char* out, std::string_view text) {
    out = PutNumber(out, text.size());
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

class RecordTexts::Reader {
public:
    explicit Reader(const char* at) : at_(at) {}

    std::uint64_t Number() {
        std::uint64_t n = 0;
        for (unsigned shift = 0;; shift += 7) {
            // Unsigned, as char may be signed: a byte from 0x80 up would then be negative and end
            // the number too early.
            const auto byte = static_cast<unsigned char>(*at_++);
            n |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (byte < 0x80) {
                return n;
            }
        }
    }
    std::string_view Text() {
        const auto size = static_cast<std::size_t>(Number());
        const std::string_view text(at_, size);
        at_ += size;
        return text;
    }

private:
    const char* at_;
};

void RecordTexts::Pack(const Entry& entry, std::vector<char>& block) {
    const std::string_view xref = entry.xref.substr(0, kMostTitleBytes);
    const std::string_view title = entry.title.substr(0, kMostTitleBytes);
    // Must count exactly what is written below, with the same cuts: PutNumber and PutText check no
    // bounds.
    std::size_t size = NumberSize(entry.line) + NumberSize(xref.size()) + xref.size() +
                       NumberSize(title.size()) + title.size() + NumberSize(entry.names.size());
    for (const std::string_view name : entry.names) {
        const std::size_t kept = std::min(name.size(), kMostNameBytes);
        size += NumberSize(kept) + kept;
    }
    const std::size_t start = block.size();
    block.resize(start + size);
    char* out = block.data() + start;
    out = PutNumber(out, entry.line);
    out = PutText(out, xref);
    out = PutText(out, title);
    out = PutNumber(out, entry.names.size());
    for (const std::string_view name : entry.names) {
        out = PutText(out, name.substr(0, kMostNameBytes));
    }
}

const char* RecordTexts::Keep(std::string_view block) {
    constexpr std::size_t kFirstChunk = std::size_t{64} << 10;
    constexpr std::size_t kChunk = std::size_t{2} << 20;
    // A chunk never grows past what it reserved, since blocks_ holds pointers into it; a block
    // that does not fit in the rest opens a new one.
    if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < block.size()) {
        chunks_.emplace_back();
        // The new chunk is already counted here, so size 1 means the first; a block larger than
        // the usual chunk gets one of its own size.
        chunks_.back().reserve(std::max(block.size(), chunks_.size() == 1 ? kFirstChunk : kChunk));
    }
    LargeVector<char>& chunk = chunks_.back();
    const std::size_t at = chunk.size();
    chunk.insert(chunk.end(), block.begin(), block.end());
    return chunk.data() + at;
}

void RecordTexts::AddBlock(std::string_view block, const std::vector<std::uint32_t>& starts,
                           std::uint64_t lineBase) {
    // The index the block gets at the push_back below: start 500 in block 3 is kept as 3 << 32 |
    // 500.
    const auto number = static_cast<std::uint64_t>(blocks_.size());
    for (const std::uint32_t start : starts) {
        at_.push_back(number << 32 | start);
    }
    blocks_.push_back({Keep(block), lineBase});
}

RecordTexts::Reader RecordTexts::At(std::uint32_t record) const {
    const std::uint64_t at = at_[record];
    return Reader(blocks_[at >> 32].texts + (at & 0xFFFFFFFFu));
}

std::uint64_t RecordTexts::Line(std::uint32_t record) const {
    return blocks_[at_[record] >> 32].lineBase + At(record).Number();
}

std::string_view RecordTexts::Xref(std::uint32_t record) const {
    Reader reader = At(record);
    reader.Number();
    return reader.Text();
}

std::string_view RecordTexts::Title(std::uint32_t record) const {
    Reader reader = At(record);
    reader.Number();
    reader.Text();
    return reader.Text();
}

RecordTexts::Entry RecordTexts::Of(std::uint32_t record) const {
    Reader reader = At(record);
    Entry entry;
    entry.line = blocks_[at_[record] >> 32].lineBase + reader.Number();
    entry.xref = reader.Text();
    entry.title = reader.Text();
    for (std::uint64_t n = reader.Number(); n > 0; --n) {
        entry.names.push_back(reader.Text());
    }
    return entry;
}

std::string_view RecordTexts::FirstName(std::uint32_t record) const {
    Reader reader = At(record);
    reader.Number();
    reader.Text();
    reader.Text();
    // After a count of 0 nothing more of this record follows, so no text may be read.
    return reader.Number() > 0 ? reader.Text() : std::string_view();
}

}  // namespace wiedhaak
