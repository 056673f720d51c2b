// SPDX-License-Identifier: GPL-3.0-or-later
// How long the index of a file's lines takes by each path of this processor, against the walk over the same
// lines that the reading does without it, in blocks of the reader's size read from memory:
//   index-bench FILE [ROUNDS]
// Prints per path the best of ROUNDS (default 5) in milliseconds and GB/s, and the lines found.

#include "LineBreaks.h"
#include "LineIndex.h"
#include "LineReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

template <typename Work>
double BestMilliseconds(int rounds, Work work) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace wiedhaak;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: index-bench FILE [ROUNDS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        std::perror(argv[1]);
        return 1;
    }
    const int rounds = argc == 3 ? std::atoi(argv[2]) : 5;
    const std::size_t block = LineReader::kDefaultReadSize;
    // Each block from where the whole lines of the one before end, as a reader hands them on.
    auto eachBlock = [&](auto take) {
        std::uint64_t lines = 0;
        for (std::size_t at = 0; at < file.size();) {
            const std::size_t size = std::min(block, file.size() - at);
            const std::size_t taken = take(file.data() + at, size, at + size == file.size(), lines);
            at += taken > 0 ? taken : size;
        }
        return lines;
    };
    std::uint64_t walked = 0;
    const double walk = BestMilliseconds(rounds, [&] {
        walked = eachBlock([](const char* data, std::size_t size, bool end, std::uint64_t& lines) {
            const std::size_t whole = LengthOfWholeLines(data, size, end);
            ForEachLine(data, data + whole, whole, [&](const char*, std::size_t) {
                ++lines;
                return true;
            });
            return whole;
        });
    });
    const double gb = static_cast<double>(file.size()) / 1e9;
    std::printf("%-9s %9.1f ms %6.2f GB/s %12llu lines\n", "walk", walk, gb / (walk / 1000),
                static_cast<unsigned long long>(walked));
    for (const IndexPath path : IndexPaths()) {
        LineIndex index;
        std::uint64_t indexed = 0;
        const double ms = BestMilliseconds(rounds, [&] {
            indexed = eachBlock([&](const char* data, std::size_t size, bool end, std::uint64_t& lines) {
                IndexLines(data, size, end, index, path);
                lines += index.Lines();
                return static_cast<std::size_t>(index.Whole());
            });
        });
        std::printf("%-9s %9.1f ms %6.2f GB/s %12llu lines\n", std::string(IndexPathName(path)).c_str(), ms,
                    gb / (ms / 1000), static_cast<unsigned long long>(indexed));
    }
    return 0;
}
