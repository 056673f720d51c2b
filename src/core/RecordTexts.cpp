// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordTexts.h"

#include <algorithm>
#include <cstring>

namespace wiedhaak {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

std::size_t NumberSize(std::uint64_t n) {
    std::size_t size = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++size;
    }
    return size;
}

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

void RecordTexts::Add(const Entry& entry) {
    const std::string_view xref = entry.xref.substr(0, kMostTitleBytes);
    const std::string_view title = entry.title.substr(0, kMostTitleBytes);
    std::size_t size = NumberSize(entry.line) + NumberSize(xref.size()) + xref.size() + NumberSize(title.size()) +
                       title.size() + NumberSize(entry.names.size());
    for (const std::string_view name : entry.names) {
        const std::size_t kept = std::min(name.size(), kMostNameBytes);
        size += NumberSize(kept) + kept;
    }
    if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < size) {
        chunks_.emplace_back().reserve(std::max(kChunkBytes, size));
    }
    std::vector<char>& chunk = chunks_.back();
    at_.push_back((static_cast<std::uint64_t>(chunks_.size() - 1) << 32) | chunk.size());
    const std::size_t start = chunk.size();
    chunk.resize(start + size);
    char* out = chunk.data() + start;
    out = PutNumber(out, entry.line);
    out = PutText(out, xref);
    out = PutText(out, title);
    out = PutNumber(out, entry.names.size());
    for (const std::string_view name : entry.names) {
        out = PutText(out, name.substr(0, kMostNameBytes));
    }
}

RecordTexts::Reader RecordTexts::At(std::uint32_t record) const {
    const std::uint64_t at = at_[record];
    return Reader(chunks_[at >> 32].data() + (at & 0xFFFFFFFFu));
}

std::uint64_t RecordTexts::Line(std::uint32_t record) const {
    return At(record).Number();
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
    entry.line = reader.Number();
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
    return reader.Number() > 0 ? reader.Text() : std::string_view();
}

}  // namespace wiedhaak
