// SPDX-License-Identifier: GPL-3.0-or-later
#include "MentionScan.h"

#include <utility>

namespace wiedhaak {

// Two threads share this work: the caller's fills block_ and queues it through Hand, while Scan
// takes blocks off blocks_, decodes their entries and feeds them to watch_. mutex_ guards the
// queue, the spares and stop_, and changed_ signals both new blocks and free room. An empty block
// marks the end, so Finish must join the thread before watch_ may be read. thread_ is declared
// last, so the other members exist before Scan starts.
MentionScan::MentionScan(const NamesInText& names)
    : watch_(names), block_(kBlockBytes, '\0'), thread_([this] { Scan(); }) {}

MentionScan::~MentionScan() {
    {
        std::lock_guard lock(mutex_);
        // Blocks already queued are still scanned, as Scan leaves on stop_ only once the queue is
        // empty.
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void MentionScan::Hand(bool last) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return blocks_.size() < kMostBlocks || stop_; });
    block_.resize(used_);
    // After a stop the block is dropped, so a failed scan cannot leave the caller waiting for
    // room.
    if (!stop_) {
        if (!block_.empty()) {
            blocks_.push_back(std::move(block_));
        }
        if (last) {
            blocks_.emplace_back();
        }
    }
    // The memory of a block scanned serves the next: one of this size takes pages of its own, which cost a
    // fault each when new.
    block_.clear();
    if (!spares_.empty()) {
        block_ = std::move(spares_.back());
        spares_.pop_back();
    }
    block_.resize(kBlockBytes);
    used_ = 0;
    lock.unlock();
    changed_.notify_all();
}

const MentionWatch& MentionScan::Finish() {
    if (!ended_) {
        ended_ = true;
        Hand(true);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    // Reading error_ needs no lock, since the join comes after its last write.
    if (error_) {
        std::rethrow_exception(error_);
    }
    return watch_;
}

void MentionScan::Scan() {
    try {
        for (;;) {
            std::string block;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !blocks_.empty() || stop_; });
                if (blocks_.empty()) {
                    return;
                }
                block = std::move(blocks_.front());
                blocks_.pop_front();
            }
            changed_.notify_all();
            if (block.empty()) {
                // The last value is still pending here, as it is searched only once another
                // follows.
                watch_.Flush();
                return;
            }
            ScanBlock(block);
            std::lock_guard lock(mutex_);
            if (spares_.size() < kMostBlocks) {
                spares_.push_back(std::move(block));
            }
        }
    } catch (...) {
        error_ = std::current_exception();
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
}

void MentionScan::ScanBlock(std::string_view block) {
    while (!block.empty()) {
        const char kind = block.front();
        std::uint64_t number;
        // Copied bytewise, as entries are packed without alignment.
        std::memcpy(&number, block.data() + 1, sizeof number);
        std::uint32_t size;
        std::memcpy(&size, block.data() + 1 + sizeof number, sizeof size);
        const std::size_t at = 1 + sizeof number + sizeof size;
        const std::string_view text = block.substr(at, size);
        block.remove_prefix(at + size);
        if (kind == kRecord) {
            // For "@I1@" and "INDI", number is 4 and size 8, so the text splits after four bytes
            // and the entry takes 21.
            watch_.Record(text.substr(0, number), text.substr(number));
        } else if (kind == kValue || kind == kPublicValue) {
            watch_.Value(text, number, kind == kPublicValue);
        } else {
            watch_.Joined(text, number, kind == kCont);
        }
    }
    // The block's memory serves the next one; a value that a line of it may still go on is kept apart.
    watch_.Keep();
}

}  // namespace wiedhaak
