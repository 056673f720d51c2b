// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MentionWatch.h"
#include "NamesInText.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace wiedhaak {

// Looks for the names of those who went in the lines a run keeps, on a thread of its own beside the run's:
// the run's thread only tells the lines apart (MentionSieve) and copies the values that may name someone, in
// blocks, to the scan's thread, which looks for the names in them (MentionWatch). On the benchmark's file
// the run's thread then does little more than without a report, and the scan's thread is the one the run
// waits for (docs/speed.md).
class MentionScan {
public:
    explicit MentionScan(const NamesInText& names);
    ~MentionScan();
    MentionScan(const MentionScan&) = delete;
    MentionScan& operator=(const MentionScan&) = delete;

    // The run read its next line and kept it or not; a kept line as the file writes it, or in UTF-8 for a
    // UTF-16 file.
    void Line(std::string_view line, bool kept) { LineInline(line, kept); }
    // The same, made part of the caller: the loop that rewrites lines is otherwise left with a call per line.
    [[gnu::always_inline]] void LineInline(std::string_view line, bool kept) {
        ++input_;
        if (!kept) {
            return;
        }
        const MentionSieve::Told told = sieve_.Tell(line);
        switch (told.kind) {
            case MentionSieve::Told::Nothing:
                return;
            case MentionSieve::Told::Value:
                PutValue(line.substr(told.valueAt), told.joins, told.publicText);
                return;
            case MentionSieve::Told::Other:
                Kept(line);
                return;
        }
    }
    // Ends the scan, waits for it and gives what it found; throws what it threw.
    const MentionWatch& Finish();

private:
    // A kept line that Tell leaves to the sieve's Kept.
    [[gnu::noinline]] void Kept(std::string_view line) {
        const MentionSieve::Seen seen = sieve_.Kept(line);
        if (seen.kind == MentionSieve::Seen::Nothing) {
            return;
        }
        if (seen.kind == MentionSieve::Seen::Record) {
            Put(kRecord, seen.xref, seen.tag);
        }
        if (!seen.value.empty()) {
            PutValue(seen.value, seen.kind == MentionSieve::Seen::Record ? MentionSieve::Joins::No : seen.joins,
                     seen.publicText);
        }
    }

    // A value, joined to the one before where it is a CONC or CONT line right after that one's line.
    void PutValue(std::string_view value, MentionSieve::Joins joins, bool publicText) {
        const bool goesOn = joins != MentionSieve::Joins::No && lastValueLine_ + 1 == input_;
        Put(!goesOn ? (publicText ? kPublicValue : kValue) : joins == MentionSieve::Joins::Conc ? kConc : kCont,
            value);
        lastValueLine_ = input_;
    }

    // The kinds of the entries of a block: a record begins (its cross-reference and tag, and where the tag
    // begins), or a value (with its line's number).
    static constexpr char kRecord = 1;
    static constexpr char kValue = 2;
    static constexpr char kConc = 3;  // a value that goes on the one before, without a break
    static constexpr char kCont = 4;  // the same, after a line break
    static constexpr char kPublicValue = 5;  // a value of an archive or of the program that wrote the file
    static constexpr std::size_t kBlockBytes = 256 * 1024;
    static constexpr std::size_t kMostBlocks = 8;

    // An entry: its kind, a number (a value's line, the size of a record's cross-reference), the size of the
    // text and the text (a record's cross-reference and tag one after the other). The block is kept at its
    // full size, filled up to used_, and handed on once the next entry does not fit.
    void Put(char kind, std::string_view text, std::string_view more = {}) {
        const auto size = static_cast<std::uint32_t>(text.size() + more.size());
        const std::uint64_t numberOf = kind == kRecord ? text.size() : input_;
        const std::size_t number = sizeof numberOf;
        const std::size_t needed = 1 + number + sizeof size + size;
        if (used_ + needed > block_.size()) {
            Hand(false);
            if (needed > block_.size()) {
                block_.resize(needed);
            }
        }
        char* out = block_.data() + used_;
        used_ += needed;
        *out++ = kind;
        std::memcpy(out, &numberOf, number);
        out += number;
        std::memcpy(out, &size, sizeof size);
        out += sizeof size;
        std::memcpy(out, text.data(), text.size());
        if (!more.empty()) {
            std::memcpy(out + text.size(), more.data(), more.size());
        }
    }
    // Hands the block filled to the scan's thread, and with last the end.
    void Hand(bool last);
    void Scan();
    void ScanBlock(std::string_view block);

    MentionSieve sieve_;
    MentionWatch watch_;
    std::uint64_t input_ = 0;  // lines the run read
    std::uint64_t lastValueLine_ = 0;  // the line of the value handed on last
    std::string block_;        // being filled, up to used_
    std::size_t used_ = 0;
    bool ended_ = false;
    // Between the threads.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> blocks_;  // an empty one ends the scan
    std::vector<std::string> spares_;
    bool stop_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace wiedhaak
