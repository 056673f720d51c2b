// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordTexts.h"

#include <algorithm>

namespace wiedhaak {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

void AppendNumber(std::string& out, std::uint64_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}

void AppendText(std::string& out, std::string_view text, std::size_t most) {
    text = text.substr(0, most);
    AppendNumber(out, text.size());
    out.append(text);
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
    std::string& packed = scratch_;
    packed.clear();
    AppendNumber(packed, entry.line);
    AppendText(packed, entry.xref, kMostTitleBytes);
    AppendText(packed, entry.title, kMostTitleBytes);
    AppendNumber(packed, entry.names.size());
    for (const std::string_view name : entry.names) {
        AppendText(packed, name, kMostNameBytes);
    }
    if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < packed.size()) {
        chunks_.emplace_back().reserve(std::max(kChunkBytes, packed.size()));
    }
    LargeString& chunk = chunks_.back();
    at_.push_back((static_cast<std::uint64_t>(chunks_.size() - 1) << 32) | chunk.size());
    chunk.append(packed);
}

RecordTexts::Entry RecordTexts::Of(std::uint32_t record) const {
    const std::uint64_t at = at_[record];
    Reader reader(chunks_[at >> 32].data() + (at & 0xFFFFFFFFu));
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
    const std::uint64_t at = at_[record];
    Reader reader(chunks_[at >> 32].data() + (at & 0xFFFFFFFFu));
    reader.Number();
    reader.Text();
    reader.Text();
    return reader.Number() > 0 ? reader.Text() : std::string_view();
}

}  // namespace wiedhaak
