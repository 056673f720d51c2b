// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChunkedArray.h"
#include "LargeMemory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// What a report of the decisions shows of each record, as the first reading found it when asked to gather
// texts: the number of its level-0 line, its cross-reference, its title (the text of its level-0 line, or of
// its first TITL, NAME or FILE, in that order of preference; none for an individual or a family) and, for an
// individual, the values of its level-1 NAME lines. Texts are as the file writes them (a UTF-16 file's in
// UTF-8). Per record a few bytes beside its texts, packed one after the other.
class RecordTexts {
public:
    static constexpr std::size_t kMostTitleBytes = 240;  // enough for 60 characters of any encoding
    static constexpr std::size_t kMostNameBytes = 4096;

    struct Entry {
        std::uint64_t line = 0;
        std::string_view xref;
        std::string_view title;
        std::vector<std::string_view> names;
    };

    // Packs a record's texts (cut to the sizes above) at the end of a block of them; the line counted from
    // the block's first.
    static void Pack(const Entry& entry, std::vector<char>& block);
    // Adds the records of a block made by Pack, each beginning where starts says, whose lines follow
    // lineBase lines of the file. The block is copied: the caller may fill it again.
    void AddBlock(std::string_view block, const std::vector<std::uint32_t>& starts, std::uint64_t lineBase);
    // The texts of the record with this number.
    Entry Of(std::uint32_t record) const;
    // Parts of them, read without a copy.
    std::uint64_t Line(std::uint32_t record) const;
    std::string_view Xref(std::uint32_t record) const;
    std::string_view Title(std::uint32_t record) const;
    // The first name of the record, empty for none.
    std::string_view FirstName(std::uint32_t record) const;
    std::uint32_t Records() const { return static_cast<std::uint32_t>(at_.size()); }

    // The value of the file's first level-1 CHAR line, trimmed, as found.
    std::optional<std::string> charset;

private:
    // Reads what Add wrote, from at on.
    class Reader;
    Reader At(std::uint32_t record) const;
    // Where the bytes of a block are kept.
    const char* Keep(std::string_view block);

    struct Block {
        const char* texts;
        std::uint64_t lineBase;
    };
    std::vector<Block> blocks_;
    // The blocks' bytes, one after the other in chunks that never move. A chunk is filled once, and new
    // memory costs a fault per page: from the second on, chunks are taken in large pages.
    std::vector<LargeVector<char>> chunks_;
    ChunkedArray<std::uint64_t> at_;  // per record: its block << 32 | where in it its texts begin
};

}  // namespace wiedhaak
