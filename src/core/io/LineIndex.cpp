// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineIndex.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WIEDHAAK_X86_PATHS 1
#endif

namespace wiedhaak {

namespace {

constexpr std::size_t kChunk = 64;

// Bit i set where byte i of the 64 at p is a CR or an LF, by each path.
std::uint64_t PortableMask(const char* p) noexcept {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < kChunk; ++i) {
        mask |= std::uint64_t{p[i] == '\n' || p[i] == '\r'} << i;
    }
    return mask;
}

#if defined(WIEDHAAK_X86_PATHS)
std::uint64_t Sse2Mask(const char* p) noexcept {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
        mask |= std::uint64_t{bits} << (16 * i);
    }
    return mask;
}

__attribute__((target("avx2"))) std::uint64_t Avx2Mask(const char* p) noexcept {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto lowBits = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(low, cr))));
    const auto highBits = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(high, lf), _mm256_cmpeq_epi8(high, cr))));
    return std::uint64_t{lowBits} | std::uint64_t{highBits} << 32;
}
#endif

// The first eight bytes of the line [begin, end) of the block [data, data + size), zero past its text.
std::uint64_t HeadOf(const char* data, std::size_t size, std::size_t begin, std::size_t end) noexcept {
    std::uint64_t head = 0;
    const std::size_t length = end - begin;
    if (length >= 8) {
        std::memcpy(&head, data + begin, 8);
    } else if (begin + 8 <= size) {
        std::memcpy(&head, data + begin, 8);
        head &= (std::uint64_t{1} << (8 * length)) - 1;
    } else {
        std::memcpy(&head, data + begin, length);
    }
    if constexpr (std::endian::native == std::endian::big) {
        head = __builtin_bswap64(head);
    }
    return head;
}

}  // namespace

// The loop over the chunks, the same for every path: the mask of each says where the breaks are, and a CR
// LF is one break whether or not the two stand in one chunk.
struct LineIndexing {
    template <std::uint64_t (*Mask)(const char*) noexcept>
    static void Index(const char* data, std::size_t size, bool endOfFile, LineIndex& index) {
        index.Reserve(size);
        std::uint32_t* const ends = index.ends_.get();
        std::uint32_t* const nexts = index.nexts_.get();
        std::uint64_t* const heads = index.heads_.get();
        std::size_t lines = 0;
        // A CR that ends the block ends a line only at the end of the file.
        const std::size_t usable = size > 0 && data[size - 1] == '\r' && !endOfFile ? size - 1 : size;
        std::size_t line = 0;
        for (std::size_t chunk = 0; chunk < usable; chunk += kChunk) {
            std::uint64_t breaks;
            if (usable - chunk >= kChunk) {
                breaks = Mask(data + chunk);
            } else {
                // The last bytes, in a copy padded with NULs: nothing past the block is read.
                char tail[kChunk] = {};
                std::memcpy(tail, data + chunk, usable - chunk);
                breaks = Mask(tail);
            }
            while (breaks != 0) {
                const std::size_t at = chunk + static_cast<std::size_t>(std::countr_zero(breaks));
                breaks &= breaks - 1;
                if (at < line) {
                    continue;  // the LF of a CR LF whose CR ended the chunk before
                }
                std::size_t next = at + 1;
                if (data[at] == '\r' && next < size && data[next] == '\n') {
                    ++next;
                    breaks &= breaks - 1;  // the LF's bit, when it stands in this chunk
                }
                ends[lines] = static_cast<std::uint32_t>(at);
                nexts[lines] = static_cast<std::uint32_t>(next);
                heads[lines] = HeadOf(data, size, line, at);
                ++lines;
                line = next;
            }
        }
        index.lines_ = lines;
    }
};

void LineIndex::Reserve(std::size_t lines) {
    if (lines > capacity_) {
        ends_.reset(new std::uint32_t[lines]);
        nexts_.reset(new std::uint32_t[lines]);
        heads_.reset(new std::uint64_t[lines]);
        capacity_ = lines;
    }
    lines_ = 0;
}

std::vector<IndexPath> IndexPaths() {
    std::vector<IndexPath> paths = {IndexPath::Portable};
#if defined(WIEDHAAK_X86_PATHS)
    paths.push_back(IndexPath::Sse2);
    if (__builtin_cpu_supports("avx2")) {
        paths.push_back(IndexPath::Avx2);
    }
#endif
    return paths;
}

IndexPath BestIndexPath() {
    static const IndexPath best = IndexPaths().back();
    return best;
}

std::string_view IndexPathName(IndexPath path) {
    switch (path) {
        case IndexPath::Portable:
            return "portable";
        case IndexPath::Sse2:
            return "SSE2";
        case IndexPath::Avx2:
            return "AVX2";
    }
    return "";
}

void IndexLines(const char* data, std::size_t size, bool endOfFile, LineIndex& index, IndexPath path) {
    switch (path) {
#if defined(WIEDHAAK_X86_PATHS)
        case IndexPath::Sse2:
            return LineIndexing::Index<Sse2Mask>(data, size, endOfFile, index);
        case IndexPath::Avx2:
            return LineIndexing::Index<Avx2Mask>(data, size, endOfFile, index);
#else
        case IndexPath::Sse2:
        case IndexPath::Avx2:
#endif
        case IndexPath::Portable:
            break;
    }
    LineIndexing::Index<PortableMask>(data, size, endOfFile, index);
}

}  // namespace wiedhaak
