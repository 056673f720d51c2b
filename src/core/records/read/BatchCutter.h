// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LargeMemory.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// Cuts the lines the first reading is given into batches of whole records of about batchBytes each, each but
// the first starting at a level-0 line, so that the batches can be read apart; hands each one on as it is
// full. A record longer than a batch has the lines that tell the reading nothing made short meanwhile.
class BatchCutter {
public:
    // shortens: whether long records may be made short (not while a line may equal a text of --record);
    // subtreeTagNames: upper-cased, the tags whose lines keep their tag. hand(lines) takes the lines of a
    // batch and leaves in their place memory the next one may use.
    BatchCutter(std::size_t batchBytes, bool shortens, std::vector<std::string> subtreeTagNames,
                std::function<void(LargeString&)> hand);

    // The next line, without its break.
    void Line(std::string_view line);
    // The next lines as they stand in the file, each with its break (as RecordPlanner::Lines takes them).
    void Lines(std::string_view wholeLines);
    // Hands on the last batch, and lets go of the memory.
    void Finish();

private:
    void DispatchWhenFull();
    void ShortenLongRecord();
    std::size_t KeptOf(std::string_view line) const;
    void Dispatch();

    static constexpr std::size_t kSmallBatch = 64 * 1024;
    std::size_t batchBytes_;
    bool shortens_;
    std::vector<std::string> subtreeTagNames_;
    std::function<void(LargeString&)> hand_;
    LargeString current_;            // the batch being filled
    std::size_t searchedUpTo_ = 0;   // in it, for a level-0 line
    std::size_t shortenedUpTo_ = 0;  // in it, the lines of a long record made short
};

}  // namespace wiedhaak
