// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace wiedhaak {

// An index of the lines of a block of 8-bit text, made once, 64 bytes at a time, for the stages that read the
// block after it: per whole line where its text ends (its break begins), where the next line begins, and its
// first eight bytes. A line ends at LF, CR LF or a CR alone, as LineReader reads them.

// How the breaks of 64 bytes are found: one byte at a time, by SSE2 (every x86-64), or by AVX2 where the
// processor has it. Each gives the same index.
enum class IndexPath : std::uint8_t { Portable, Sse2, Avx2 };

// The paths this processor can take, the best last.
std::vector<IndexPath> IndexPaths();
// The best of them, found once.
IndexPath BestIndexPath();
std::string_view IndexPathName(IndexPath path);

class LineIndex {
public:
    std::size_t Lines() const { return lines_; }
    // Offsets from the block's start: where the line begins, where its break begins, and where the next
    // line begins, after the break.
    std::uint32_t Begin(std::size_t line) const { return line == 0 ? 0 : nexts_[line - 1]; }
    std::uint32_t End(std::size_t line) const { return ends_[line]; }
    std::uint32_t Next(std::size_t line) const { return nexts_[line]; }
    // The line's first eight bytes as a little-endian number, zero past its text: its level and the start
    // of its tag, or of a text it is compared with.
    std::uint64_t Head(std::size_t line) const { return heads_[line]; }
    // The bytes of the whole lines, their breaks included.
    std::uint32_t Whole() const { return lines_ == 0 ? 0 : nexts_[lines_ - 1]; }

private:
    friend struct LineIndexing;
    // Room for a line per byte: a block's lines are never more.
    void Reserve(std::size_t lines);

    std::unique_ptr<std::uint32_t[]> ends_;
    std::unique_ptr<std::uint32_t[]> nexts_;
    std::unique_ptr<std::uint64_t[]> heads_;
    std::size_t capacity_ = 0;
    std::size_t lines_ = 0;
};

// Indexes the whole lines of [data, data + size), of fewer than 4 GB: each up to and with its break. A CR at
// the very end ends a line only at the end of the file (an LF may follow it in the next block); the bytes
// after the last break are no whole line. The index is made anew; nothing past data + size is read.
void IndexLines(const char* data, std::size_t size, bool endOfFile, LineIndex& index,
                IndexPath path = BestIndexPath());

}  // namespace wiedhaak
