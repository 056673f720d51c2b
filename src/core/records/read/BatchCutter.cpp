// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchCutter.h"

#include "GedcomLine.h"
#include "LineBreaks.h"
#include "LineReader.h"
#include "RecordTags.h"
#include "TextOps.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace wiedhaak {

BatchCutter::BatchCutter(std::size_t batchBytes, bool shortens, std::vector<std::string> subtreeTagNames,
                         std::function<void(LargeString&)> hand)
    : batchBytes_(batchBytes),
      shortens_(shortens),
      subtreeTagNames_(std::move(subtreeTagNames)),
      hand_(std::move(hand)) {}

void BatchCutter::Line(std::string_view line) {
    current_.append(line);
    current_.push_back('\n');
    DispatchWhenFull();
}

void BatchCutter::Lines(std::string_view wholeLines) {
    // Past a small file's worth, a batch takes at once what it can come to: one short of its size, and
    // the most lines one reading hands on (no more than the reader holds). So it grows once, into one
    // large page, and a small file takes little memory.
    if (current_.size() + wholeLines.size() > std::max(current_.capacity(), kSmallBatch)) {
        current_.reserve(std::max(batchBytes_ + LineReader::kDefaultHeldSize - 1,
                                  current_.size() + wholeLines.size()));
    }
    current_.append(wholeLines);
    DispatchWhenFull();
}

// Once the batch being filled is full, hands it on up to its last level-0 line, the one written as
// such lines nearly always are: after a line break, a 0 and a blank. What follows starts the next. A
// batch without one holds a part of one long record, which is made short instead.
void BatchCutter::DispatchWhenFull() {
    if (current_.size() < batchBytes_) {
        return;
    }
    const std::size_t lowest = std::max<std::size_t>(searchedUpTo_, 1);
    searchedUpTo_ = current_.size() - 1;
    for (std::size_t at = current_.size() - 1; at-- > lowest;) {
        if (current_[at] == '0' && IsBlank(current_[at + 1]) && IsLineBreak(current_[at - 1])) {
            const LargeString next = current_.substr(at);
            current_.resize(at);
            Dispatch();
            current_.append(next);
            searchedUpTo_ = 0;
            shortenedUpTo_ = 0;
            return;
        }
    }
    ShortenLongRecord();
}

// Shortens the lines of the batch being filled that tell the reading nothing but their level (and their
// tag, when it is one of the subtrees'): lines of a long record such as a million CONT lines of a note,
// which would otherwise all be held until the record ends. So memory follows the records and their
// pointer lines.
// Each line keeps its break, so that the lines are counted as before. Lines that may equal a text of
// --record, lines of a level-0 record, lines with a tag the rules read, lines without a value and lines
// that may end in a pointer stay whole.
void BatchCutter::ShortenLongRecord() {
    if (!shortens_) {
        return;
    }
    char* const text = current_.data();
    std::size_t to = shortenedUpTo_;
    const char* end = ForEachLine(text + shortenedUpTo_, text + current_.size(), current_.size(),
                                  [&](const char* start, std::size_t size) {
                                      const std::string_view line(start, size);
                                      const std::size_t kept = KeptOf(line);
                                      std::memmove(text + to, start, kept);
                                      to += kept;
                                      text[to++] = '\n';
                                      return true;
                                  });
    // The lines are whole: the last ends with its break, or is a CR alone that an LF may follow.
    const auto rest = static_cast<std::size_t>(text + current_.size() - end);
    std::memmove(text + to, end, rest);
    current_.resize(to + rest);
    shortenedUpTo_ = to;
    searchedUpTo_ = std::min(searchedUpTo_, current_.size() - 1);
}

// How much of the line the reading needs: all of it, its level and tag, or its level alone.
std::size_t BatchCutter::KeptOf(std::string_view line) const {
    std::size_t at = 0;
    const std::optional<std::uint64_t> level = ReadLevel(line, at);
    if (!level) {
        // A line without a level stays whole, so that the reading can refuse it.
        return Trimmed(line).empty() ? 0 : line.size();
    }
    const std::size_t levelEnd = at;
    std::string_view xref;
    const std::string_view tag = TagOfLine(line, at, &xref);
    // A line without a value stays whole too (a structure its removals may leave empty), and a version
    // (the header's tells the file's).
    if (*level == 0 || !xref.empty() || KindOf(tag) != TagKind::Other || MayEndInPointer(line, 0) ||
        Trimmed(line.substr(at)).empty() || EqualsUpperCased(tag, "VERS")) {
        return line.size();
    }
    return EqualsAnyUpperCased(tag, subtreeTagNames_) ? at : levelEnd;
}

// Hands on the batch being filled.
void BatchCutter::Dispatch() {
    if (!current_.empty()) {
        hand_(current_);
    }
}

void BatchCutter::Finish() {
    Dispatch();
    // Its memory is not needed for the decision nor the run.
    current_ = LargeString();
}

}  // namespace wiedhaak
