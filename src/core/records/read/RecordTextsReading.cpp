// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordTextsReading.h"
#include "LimitError.h"

#include "GedcomLine.h"
#include "TextOps.h"

#include <limits>
#include <new>
#include <string>

namespace wiedhaak {

// Gathers the texts of one record at a time for a report. Start notes the record's cross-reference
// and perhaps its own text, Take weighs the tagged lines below it, and Pack turns what was
// gathered into one entry and empties the list for the next record. The gathered views point into
// the batch's lines, so these must stay in place until Pack has run.
void RecordTextsReading::Start(std::string_view line, std::size_t at, const BatchRecord& record,
                               std::uint64_t lineIndex) {
    // Its cross-reference, and its text, which is what another record than an individual or a family is
    // best known by.
    recordLine_ = lineIndex;
    if (record.xref.code != BatchXref::kNone) {
        std::size_t xrefAt = 0;
        ReadLevel(line, xrefAt);
        Add(Text::Xref, NextWord(line, xrefAt));
    }
    titlePreference_ = -1;
    if (!(record.flags & (kIndividual | kFamily)) && at < line.size()) {
        const std::string_view value = Trimmed(line.substr(at + 1));
        if (!value.empty()) {
            titlePreference_ = 4;
            Add(Text::Title, value);
        }
    }
}

void RecordTextsReading::Take(std::uint64_t level, TagKind kind, std::string_view value,
                              const BatchRecord& record) {
    if (kind == TagKind::Char) {
        if (level == 1 && !texts_.charset) {
            texts_.charset = std::string(Trimmed(value));
        }
        return;
    }
    if (record.flags & kIndividual) {
        if (kind == TagKind::Name && level == 1) {
            Add(Text::Name, value);
        }
        return;
    }
    // A higher number wins and a tie keeps the earlier title: a FILE (1) gives way to a later NAME
    // (2) and that to a TITL (3), while a second TITL changes nothing. The record's own text, at
    // 4, is never replaced.
    const int preference = kind == TagKind::Titl ? 3 : kind == TagKind::Name ? 2 : kind == TagKind::File;
    if ((record.flags & kFamily) || level > 2 || preference <= titlePreference_ ||
        Trimmed(value).empty()) {
        return;
    }
    // The old title goes first, so that the size read below is the index where the new one lands.
    if (titlePreference_ >= 0) {
        read_.erase(read_.begin() + static_cast<std::ptrdiff_t>(titleText_));
    }
    titlePreference_ = preference;
    titleText_ = read_.size();
    Add(Text::Title, Trimmed(value));
}

void RecordTextsReading::Pack(std::size_t records) {
    // Before the first record both counts are 0, so nothing is packed.
    if (texts_.starts.size() == records) {
        return;
    }
    // One entry serves every record, so that its list of names is not made anew for each.
    RecordTexts::Entry& entry = entry_;
    entry.xref = {};
    entry.title = {};
    entry.names.clear();
    entry.line = recordLine_ + 1;
    for (const Text& text : read_) {
        switch (text.kind) {
            case Text::Xref:
                entry.xref = text.text;
                break;
            case Text::Title:
                entry.title = text.text;
                break;
            case Text::Name:
                entry.names.push_back(text.text);
                break;
        }
    }
    // Checked before packing, since the offset where this record begins must fit in 32 bits.
    if (texts_.packed.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw LimitError(Limit::Texts);
    }
    texts_.starts.push_back(static_cast<std::uint32_t>(texts_.packed.size()));
    RecordTexts::Pack(entry, texts_.packed);
    read_.clear();
}

}  // namespace wiedhaak
