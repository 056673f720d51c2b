// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wiedhaak {

// The first CR or LF in [p, end), or end when there is none. Sixteen bytes at a time where the processor
// allows it: this search is most of the work of reading a file.
inline const char* FindLineBreak(const char* p, const char* end) noexcept {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
        if (mask != 0) {
            return p + std::countr_zero(mask);
        }
        p += 16;
    }
#endif
    while (p < end && *p != '\n' && *p != '\r') {
        ++p;
    }
    return p;
}

// A unit that ends a line: LF, or CR (alone or before an LF).
template <typename Unit>
constexpr bool IsLineBreak(Unit c) noexcept {
    return c == Unit('\n') || c == Unit('\r');
}

// The line before the one that begins at at, in text whose lines from floor on are whole: where it begins,
// and where its break begins (the CR of a CR LF). at must be above floor.
inline std::pair<std::size_t, std::size_t> LineBefore(const char* text, std::size_t floor, std::size_t at) {
    std::size_t end = at - 1;
    if (text[end] == '\n' && end > floor && text[end - 1] == '\r') {
        --end;
    }
    std::size_t start = end;
    while (start > floor && !IsLineBreak(text[start - 1])) {
        --start;
    }
    return {start, end};
}

// How many of the size units at data make up whole lines, their breaks included: up to the last break,
// but a CR at the very end only at the end of the file (an LF may follow it in the next read).
template <typename Unit>
std::size_t LengthOfWholeLines(const Unit* data, std::size_t size, bool endOfFile) noexcept {
    if (size > 0 && data[size - 1] == Unit('\r') && !endOfFile) {
        --size;
    }
    while (size > 0 && !IsLineBreak(data[size - 1])) {
        --size;
    }
    return size;
}

// The breaks among the 64 bytes at p: bit i is set when unit i is a CR or an LF. For 16-bit units the
// bits come in pairs, of which only the lower (bit 2i for unit i) is kept.
inline std::uint64_t BreakMask(const char* p) noexcept {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (int i = 0; i < 4; ++i) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        auto bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
        mask |= std::uint64_t{bits} << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        mask |= std::uint64_t{p[i] == '\n' || p[i] == '\r'} << i;
    }
#endif
    return mask;
}

inline std::uint64_t BreakMask(const char16_t* p) noexcept {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i cr = _mm_set1_epi16(u'\r');
    for (int i = 0; i < 4; ++i) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * i));
        auto bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(block, lf), _mm_cmpeq_epi16(block, cr))));
        mask |= std::uint64_t{bits} << (16 * i);
    }
    mask &= 0x5555555555555555ULL;
#else
    for (int i = 0; i < 32; ++i) {
        mask |= std::uint64_t{p[i] == u'\n' || p[i] == u'\r'} << (2 * i);
    }
#endif
    return mask;
}

// Hands each line of [begin, end), which holds whole lines only, to take(line, size): its first unit and
// its length without the break. The breaks of 64 bytes at a time are found at once. Stops before a line
// longer than maxSize, and where take returns false (the line was not taken). Returns where the lines not
// taken begin.
template <typename Unit, typename Take>
const Unit* ForEachLine(const Unit* begin, const Unit* end, std::size_t maxSize, Take&& take) {
    constexpr std::size_t kChunkUnits = 64 / sizeof(Unit);
    const Unit* line = begin;
    for (const Unit* chunk = begin; chunk < end; chunk += kChunkUnits) {
        std::uint64_t breaks;
        if (static_cast<std::size_t>(end - chunk) >= kChunkUnits) {
            breaks = BreakMask(chunk);
        } else {
            // The last units, searched in a copy padded with NULs: nothing past end is read.
            Unit tail[kChunkUnits] = {};
            std::memcpy(tail, chunk, static_cast<std::size_t>(end - chunk) * sizeof(Unit));
            breaks = BreakMask(tail);
        }
        while (breaks != 0) {
            const Unit* at = chunk + std::countr_zero(breaks) / sizeof(Unit);
            breaks &= breaks - 1;
            if (at < line) {
                continue;  // the LF of a CR LF whose CR ended the chunk before
            }
            const Unit* next = at + 1;
            if (*at == Unit('\r') && next < end && *next == Unit('\n')) {
                ++next;
                // The LF's bit is the next one, when it stands in this chunk: passed over at once.
                breaks &= breaks - 1;
            }
            const auto size = static_cast<std::size_t>(at - line);
            if (size > maxSize || !take(line, size)) {
                return line;
            }
            line = next;
        }
    }
    return line;
}

}  // namespace wiedhaak
