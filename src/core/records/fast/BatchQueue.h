// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace wiedhaak {

// A bounded queue of batches, read on this thread and one more, and merged in order: each batch handed on
// is read by whichever thread is free, and taken over on this thread in the order it was handed on. With
// more than kMostHandedOn handed on and not taken over (the other thread is slow, as when the machine gives
// it little time), HandOn waits, so that their memory stays bounded. A file of one batch takes no second
// thread. On the benchmark's 200 MB file the second thread takes --living --private from about 0.48 s to
// 0.38 s (median of nine runs each, paired; docs/speed.md).
//
// Batch needs Clear(), which empties it for the next use and keeps its memory.
template <typename Batch>
class BatchQueue {
public:
    // read fills in what a batch's lines hold, on either thread; what it throws, TakeOver throws again on
    // this thread. takeOver takes a batch read over, on this thread, in order.
    BatchQueue(std::function<void(Batch&)> read, std::function<void(Batch&)> takeOver)
        : read_(std::move(read)), takeOver_(std::move(takeOver)) {}
    ~BatchQueue() { StopWorker(); }
    BatchQueue(const BatchQueue&) = delete;
    BatchQueue& operator=(const BatchQueue&) = delete;

    // A batch to fill: one taken over already, so that its memory is used again.
    std::unique_ptr<Batch> Spare() {
        if (spare_.empty()) {
            return std::make_unique<Batch>();
        }
        std::unique_ptr<Batch> batch = std::move(spare_.back());
        spare_.pop_back();
        return batch;
    }

    // Hands on a filled batch; reads batches here while more wait than the other thread takes, and takes
    // over those read, in order.
    void HandOn(std::unique_ptr<Batch> batch) {
        auto slot = std::make_unique<Slot>();
        slot->batch = std::move(batch);
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(slot.get());
        }
        order_.push_back(std::move(slot));
        changed_.notify_all();
        StartWorker();
        ReadWhileMoreThan(worker_.joinable() ? 1 : 0);
        TakeOverRead();
        while (order_.size() > kMostHandedOn) {
            ReadWhileMoreThan(0);
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return order_.front()->done; });
            }
            TakeOverRead();
        }
    }

    // Reads and takes over every batch handed on, stops the other thread and lets the batches' memory go.
    void Finish() {
        ReadWhileMoreThan(0);
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] {
                return std::all_of(order_.begin(), order_.end(), [](const auto& slot) { return slot->done; });
            });
        }
        TakeOverRead();
        StopWorker();
        spare_.clear();
    }

private:
    static constexpr std::size_t kMostHandedOn = 4;

    struct Slot {
        std::unique_ptr<Batch> batch;
        std::exception_ptr error;
        bool done = false;
    };

    void StartWorker() {
        if (worker_.joinable() || stop_ || ++handedOn_ < 2 || std::thread::hardware_concurrency() == 1) {
            return;
        }
        try {
            worker_ = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            // No second thread: this one reads every batch.
        }
    }

    void Work() {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
                if (stop_) {
                    return;
                }
            }
            ReadWhileMoreThan(0);
        }
    }

    // Reads waiting batches here while more than this many wait.
    void ReadWhileMoreThan(std::size_t waiting) {
        for (;;) {
            Slot* slot = nullptr;
            {
                const std::lock_guard lock(mutex_);
                if (waiting_.size() <= waiting) {
                    return;
                }
                slot = waiting_.front();
                waiting_.pop_front();
            }
            Read(*slot);
        }
    }

    void Read(Slot& slot) {
        try {
            read_(*slot.batch);
        } catch (...) {
            slot.error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            slot.done = true;
        }
        changed_.notify_all();
    }

    // Takes over the batches read, from the first on, up to one not read yet.
    void TakeOverRead() {
        while (!order_.empty()) {
            {
                const std::lock_guard lock(mutex_);
                if (!order_.front()->done) {
                    return;
                }
            }
            Slot& slot = *order_.front();
            if (slot.error) {
                std::rethrow_exception(slot.error);
            }
            takeOver_(*slot.batch);
            slot.batch->Clear();
            spare_.push_back(std::move(slot.batch));
            order_.pop_front();
        }
    }

    void StopWorker() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    std::function<void(Batch&)> read_;
    std::function<void(Batch&)> takeOver_;
    std::vector<std::unique_ptr<Batch>> spare_;  // taken over
    std::deque<std::unique_ptr<Slot>> order_;    // handed on and not yet taken over, in order
    std::deque<Slot*> waiting_;                  // not yet being read
    std::mutex mutex_;                           // over waiting_, each slot's done and stop_
    std::condition_variable changed_;
    std::thread worker_;
    std::uint64_t handedOn_ = 0;
    bool stop_ = false;
};

}  // namespace wiedhaak
