// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LimitError.h"
#include "GedcomLine.h"
#include "RecordReader.h"
#include "TextOps.h"
#include "XrefTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wiedhaak {

// A batch's own numbers, by which its reading keeps what it found in few bytes: a cross-reference as a
// BatchXref (its place in the batch, and its number and prefix where it has them), a tag by its number among
// the batch's. The planner turns them into its own when it takes the batch over.
class BatchCodes {
public:
    explicit BatchCodes(Batch& batch) : batch_(batch) {}

    // The code of a cross-reference that stands in the batch's lines. Throws LimitError past 4 GB of
    // one record.
    BatchXref XrefOf(std::string_view xref) {
        return XrefOf(
            xref, XrefTable::NumberedOf(xref, static_cast<std::size_t>(xref.data() - batch_.lines.data())));
    }

    // The same, with its number read already.
    BatchXref XrefOf(std::string_view xref, const XrefTable::Numbered& numbered) {
        // A batch ends at a level-0 line after about batchBytes; only a record of 4 GB gets this far.
        const auto at = static_cast<std::size_t>(xref.data() - batch_.lines.data());
        if (at > std::numeric_limits<std::uint32_t>::max()) {
            throw LimitError(Limit::RecordBytes);
        }
        const auto start = static_cast<std::uint32_t>(at);
        if (numbered.prefix != 0) {
            if (const std::size_t p = PrefixOf(numbered.prefix); p < BatchXref::kPrefixes) {
                return {static_cast<std::uint32_t>(p) << BatchXref::kPrefixShift | numbered.number, start};
            }
        }
        return {BatchXref::kOtherXref | static_cast<std::uint32_t>(xref.size()), start};
    }

    // The cross-reference of the line's one pointer, read from at, just after its tag; none when the line
    // has no such pointer.
    std::optional<BatchXref> PointerXref(std::string_view line, std::size_t at, std::string_view tag) {
        std::string_view pointer;
        XrefTable::Numbered numbered;
        if (XrefTable::SimplePointer(line, at, pointer, numbered)) {
            return XrefOf(pointer, numbered);
        }
        pointer = PointerAfterTag(line, at, tag);
        if (pointer.empty()) {
            return std::nullopt;
        }
        return XrefOf(pointer);
    }

    // A file has a handful of record tags, looked for one by one; any more (a file can give every record
    // its own) are looked up in a hash table.
    std::uint32_t TagNumber(std::string_view tag) {
        const std::size_t few = std::min(batch_.tags.size(), kFewTags);
        for (std::uint32_t t = 0; t < few; ++t) {
            if (EqualsUpperCased(tag, batch_.tags[t])) {
                return t;
            }
        }
        std::string upper = UpperCased(tag);
        if (batch_.tags.size() > kFewTags) {
            if (const auto found = moreTags_.find(upper); found != moreTags_.end()) {
                return found->second;
            }
        }
        const auto number = static_cast<std::uint32_t>(batch_.tags.size());
        if (number >= kFewTags) {
            moreTags_.emplace(upper, number);
        }
        batch_.tags.push_back(std::move(upper));
        return number;
    }

private:
    // The number of the prefix among the batch's; kPrefixes when it has as many others already.
    std::size_t PrefixOf(std::uint64_t packed) {
        return NumberOfPrefix(batch_.prefixes, lastPrefix_, packed, BatchXref::kPrefixes,
                              [](std::uint64_t prefix) { return prefix; });
    }

    Batch& batch_;
    static constexpr std::size_t kFewTags = 16;
    std::unordered_map<std::string, std::uint32_t> moreTags_;  // the tags after the first few, by number
    std::size_t lastPrefix_ = 0;  // the batch's prefix found last
};

}  // namespace wiedhaak
