// SPDX-License-Identifier: GPL-3.0-or-later
// Copies a file whose lines end in LF with CR LF after every line, reading and writing 256 KiB at a time,
// and decides nothing about any line: the least a program does that writes such a file's lines with CR LF,
// as the line modes do. The benchmark measures the modes against it beside dd.
//
//   crlf-copy INPUT OUTPUT            a copy of each line and CR LF, as the line modes copy a kept line
//   crlf-copy --expand INPUT OUTPUT   64 bytes at a time, a CR put before each LF with AVX-512 (VBMI2) and
//                                     no branch for each line; exits with 2 where the processor lacks it

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kPiece = 256 * 1024;
constexpr std::size_t kSlack = 64;  // readable past the bytes read: a move of 16 or 64 may read that far

// The bytes with a CR before each LF, one line at a time: a mask of the LFs of 64 bytes, then for each line
// moves of 16 bytes and CR LF. Returns where the copy ends.
char* CopyLineByLine(const char* from, std::size_t size, char* to) {
    const char* end = from + size;
    const char* line = from;
    const char* chunk = from;
    for (; end - chunk >= 64; chunk += 64) {
        std::uint64_t breaks = 0;
#if defined(__SSE2__)
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * i));
            const auto lfs =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
            breaks |= std::uint64_t{lfs} << (16 * i);
        }
#else
        for (int i = 0; i < 64; ++i) {
            breaks |= std::uint64_t{chunk[i] == '\n'} << i;
        }
#endif
        for (; breaks != 0; breaks &= breaks - 1) {
            const char* at = chunk + std::countr_zero(breaks);
            const auto length = static_cast<std::size_t>(at - line);
            std::memcpy(to, line, 32);
            for (std::size_t i = 32; i < length; i += 16) {
                std::memcpy(to + i, line + i, 16);
            }
            std::memcpy(to + length, "\r\n", 2);
            to += length + 2;
            line = at + 1;
        }
    }
    for (; line < end; ++line) {
        if (*line == '\n') {
            *to++ = '\r';
        }
        *to++ = *line;
    }
    return to;
}

#if defined(__x86_64__)
#define WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt,bmi,bmi2")))

// 32 bytes of v, with LFs at the bits of breaks, written at to with a CR before each LF: the bytes are
// spread over 32 + n places (n LFs), leaving a gap before each LF, which takes a CR.
WIDE_TARGET inline char* ExpandHalf(__m512i v, std::uint32_t breaks, char* to) {
    // Two places for each byte, the lower one used only before an LF; packed, the used ones give the gaps.
    const std::uint64_t beforeBreaks = _pdep_u64(breaks, 0x5555555555555555ULL);
    const std::uint64_t gaps = _pext_u64(beforeBreaks, beforeBreaks | 0xAAAAAAAAAAAAAAAAULL);
    const unsigned count = 32 + static_cast<unsigned>(_mm_popcnt_u32(breaks));
    const std::uint64_t bytes = ~gaps & _bzhi_u64(~0ULL, count);
    const __m512i spread = _mm512_maskz_expand_epi8(bytes, v);
    _mm512_storeu_si512(to, _mm512_mask_mov_epi8(spread, gaps, _mm512_set1_epi8('\r')));
    return to + count;
}

WIDE_TARGET char* CopyExpanding(const char* from, std::size_t size, char* to) {
    const char* end = from + size;
    const char* chunk = from;
    for (; end - chunk >= 64; chunk += 64) {
        const __m512i bytes = _mm512_loadu_si512(chunk);
        const std::uint64_t breaks = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n'));
        to = ExpandHalf(bytes, static_cast<std::uint32_t>(breaks), to);
        to = ExpandHalf(_mm512_loadu_si512(chunk + 32), static_cast<std::uint32_t>(breaks >> 32), to);
    }
    for (; chunk < end; ++chunk) {
        if (*chunk == '\n') {
            *to++ = '\r';
        }
        *to++ = *chunk;
    }
    return to;
}

bool CanExpand() {
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("bmi2");
}
#else
char* CopyExpanding(const char*, std::size_t, char* to) {
    return to;
}

bool CanExpand() {
    return false;
}
#endif

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

int main(int argc, char** argv) {
    const bool expand = argc == 4 && std::strcmp(argv[1], "--expand") == 0;
    if (argc != 3 && !expand) {
        std::fprintf(stderr, "usage: crlf-copy [--expand] INPUT OUTPUT\n");
        return 2;
    }
    if (expand && !CanExpand()) {
        std::fprintf(stderr, "crlf-copy: this processor has no AVX-512 VBMI2\n");
        return 2;
    }
    File input(std::fopen(argv[argc - 2], "rb"));
    File output(std::fopen(argv[argc - 1], "wb"));
    if (!input || !output) {
        std::perror("crlf-copy");
        return 1;
    }
    // Unbuffered: each fread and fwrite is one read or write of the whole piece, as dd's.
    std::setvbuf(input.get(), nullptr, _IONBF, 0);
    std::setvbuf(output.get(), nullptr, _IONBF, 0);
    auto in = std::make_unique<char[]>(kPiece + kSlack);
    // What a read turns into, after the rest of the last one; written in whole pieces, as dd writes, so
    // that each write but the last starts and ends at a page edge of the file.
    auto out = std::make_unique<char[]>(3 * kPiece + kSlack);
    std::size_t held = 0;
    auto writeOut = [&](std::size_t bytes) {
        if (std::fwrite(out.get(), 1, bytes, output.get()) != bytes) {
            return false;
        }
        std::memmove(out.get(), out.get() + bytes, held - bytes);
        held -= bytes;
        return true;
    };
    for (;;) {
        const std::size_t size = std::fread(in.get(), 1, kPiece, input.get());
        if (size == 0) {
            break;
        }
        char* to = out.get() + held;
        const char* end = expand ? CopyExpanding(in.get(), size, to) : CopyLineByLine(in.get(), size, to);
        held = static_cast<std::size_t>(end - out.get());
        if (held >= kPiece && !writeOut(held / kPiece * kPiece)) {
            std::perror("crlf-copy");
            return 1;
        }
    }
    if (!writeOut(held)) {
        std::perror("crlf-copy");
        return 1;
    }
    if (std::ferror(input.get())) {
        std::perror("crlf-copy");
        return 1;
    }
    return 0;
}
