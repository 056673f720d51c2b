// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordReader.h"
#include "RecordTags.h"
#include "RecordTexts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wiedhaak {

// What a report of the decisions shows of the records of a batch, gathered while the batch is read: per
// record its line, cross-reference, names (an individual's level-1 NAMEs) or title (another record's text,
// else its first TITL, NAME or FILE), packed as RecordTexts packs them; and the file's character set.
class RecordTextsReading {
public:
    explicit RecordTextsReading(BatchTexts& texts) : texts_(texts) {}

    // A record begins at this level-0 line, read up to at, after its tag, the batch's lines before it
    // counted. Pack the texts of the one before first.
    void Start(std::string_view line, std::size_t at, const BatchRecord& record, std::uint64_t lineIndex);
    // A line of the record begun last with a tag read only for a report.
    void Take(std::uint64_t level, TagKind kind, std::string_view value, const BatchRecord& record);
    // Packs the texts of the record begun last, unless the batch's records (as many as given) have theirs.
    // Throws LimitError past 4 GB of texts in one batch.
    void Pack(std::size_t records);

private:
    // A text of the record being read, where it stands in the batch's lines.
    struct Text {
        enum Kind : std::uint8_t { Xref, Title, Name };
        Kind kind;
        std::string_view text;
    };

    void Add(Text::Kind kind, std::string_view text) { read_.push_back({kind, text}); }

    BatchTexts& texts_;
    std::uint64_t recordLine_ = 0;  // the lines of the batch before the record's level-0 line
    std::vector<Text> read_;        // of the record being read
    RecordTexts::Entry entry_;
    int titlePreference_ = -1;      // of the record's title found so far; -1 for none
    std::size_t titleText_ = 0;     // where it stands among its texts
};

}  // namespace wiedhaak
