// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmptiedStructures.h"

#include "GedcomLine.h"
#include "LineBreaks.h"
#include "RecordRules.h"
#include "TextOps.h"

#include <algorithm>
#include <optional>

namespace wiedhaak {

namespace {

// How many structures above a line that may go are looked at: deeper ones stay as they are.
constexpr std::size_t kMostLevels = 64;

struct LineParts {
    std::optional<std::uint64_t> level;
    std::string_view tag;
    bool bare = false;     // no value
    bool pointer = false;  // its value is one pointer
};

LineParts PartsOf(std::string_view line) {
    LineParts parts;
    std::size_t at = 0;
    parts.level = ReadLevel(line, at);
    if (!parts.level) {
        return parts;
    }
    const std::size_t afterLevel = at;
    parts.pointer = !PointerOfLine(line, afterLevel).empty();
    std::string_view xref;
    parts.tag = TagOfLine(line, at, &xref);
    parts.bare = !parts.tag.empty() && Trimmed(line.substr(std::min(at, line.size()))).empty();
    return parts;
}

// Whether a structure stays however empty: a death, burial or cremation of its own tells by its line alone
// that the person died, which other programs read from it.
bool StaysEmpty(std::uint64_t level, std::string_view tag) {
    return level == 1 &&
           (EqualsUpperCased(tag, "DEAT") || EqualsUpperCased(tag, "BURI") || EqualsUpperCased(tag, "CREM"));
}

}  // namespace

void EmptiedStructures::StartRecord(std::uint32_t record, std::size_t start, std::uint32_t firstLink) {
    CloseDownTo(0);
    record_ = record;
    recordStart_ = start;
    recordFirstLink_ = firstLink;
    countedAt_ = start;
    countedLine_ = 0;
    emptiableAt_.clear();
}

std::uint32_t EmptiedStructures::LineNumber(std::size_t at) {
    const char* const lines = batch_.lines.data();
    // A line begins after an LF, or after a CR that no LF follows.
    const auto breakAt = [&](std::size_t i) {
        return lines[i] == '\n' ||
               (lines[i] == '\r' && (i + 1 == batch_.lines.size() || lines[i + 1] != '\n'));
    };
    for (; countedAt_ < at; ++countedAt_) {
        countedLine_ += breakAt(countedAt_);
    }
    for (; countedAt_ > at; --countedAt_) {
        countedLine_ -= breakAt(countedAt_ - 1);
    }
    return countedLine_;
}

void EmptiedStructures::Line(std::uint64_t level, std::string_view line, std::size_t lineAt,
                             bool contactGoes) {
    CloseDownTo(level);
    if (open_.empty()) {
        return;
    }
    Open& above = open_.back();
    if (level != above.level + 1) {
        // Deeper than right below: a level skipped, which keeps what it is.
        above.ok = false;
        return;
    }
    const LineParts parts = PartsOf(line);
    if (parts.pointer || (contactGoes && IsContactTag(parts.tag))) {
        ++above.children;
        return;
    }
    if (parts.bare) {
        // A structure that may be left empty in turn: it tells the one above when it ends.
        ++above.children;
        Open open;
        open.level = level;
        open.at = lineAt;
        open.linksBegin = static_cast<std::uint32_t>(batch_.links.size());
        open.ok = !StaysEmpty(level, parts.tag);
        open.sealing = EqualsUpperCased(parts.tag, "SLGC");
        Push(open);
        return;
    }
    above.ok = false;
}

void EmptiedStructures::Below(std::uint64_t level, std::string_view line, std::size_t lineAt,
                              std::uint32_t link, bool contactGoes) {
    const auto famcOf = [&] {
        return link != EmptiedStructure::kNoLink && EqualsUpperCased(PartsOf(line).tag, "FAMC");
    };
    if (!open_.empty() && open_.back().level + 1 == level) {
        // Told already as a line right below the structure; only a sealing's FAMC is more.
        if (open_.back().sealing && famcOf()) {
            open_.back().required = link;
            open_.back().requiredAt = lineAt;
        }
        return;
    }
    // The structures above it, read back from it up to one looked at already or the record's line: each
    // with the lines right below it before the one that leads here.
    const std::uint64_t stop = open_.empty() ? 0 : open_.back().level;
    const char* const lines = batch_.lines.data();
    std::vector<Open>& chain = chain_;  // the nearest first
    chain.clear();
    std::uint64_t childLevel = level;
    std::uint32_t children = 1;
    bool ok = true;
    std::size_t at = lineAt;
    while (at > recordStart_ && chain.size() < kMostLevels) {
        const auto [start, end] = LineBefore(lines, recordStart_, at);
        at = start;
        const std::string_view before(lines + start, end - start);
        std::size_t levelEnd = 0;
        const std::optional<std::uint64_t> beforeLevel = ReadLevel(before, levelEnd);
        if (!beforeLevel) {
            ok = false;
            continue;
        }
        if (*beforeLevel > childLevel) {
            continue;  // within a line before, right below the same structure
        }
        if (*beforeLevel == childLevel) {
            // Once one of them stays, the others tell nothing more.
            if (ok && MayGo(before, start, contactGoes)) {
                ++children;
            } else {
                ok = false;
            }
            continue;
        }
        if (*beforeLevel + 1 != childLevel || *beforeLevel <= stop) {
            break;
        }
        const LineParts parts = PartsOf(before);
        Open open;
        open.level = *parts.level;
        open.at = start;
        open.children = children;
        open.ok = ok && parts.bare && !StaysEmpty(*parts.level, parts.tag);
        open.sealing = EqualsUpperCased(parts.tag, "SLGC");
        // Its links matter only where it may be told of at its end.
        open.linksBegin = open.ok || open.sealing ? FirstLinkAfter(start) : 0;
        if (chain.empty() && open.sealing && famcOf()) {
            open.required = link;
            open.requiredAt = lineAt;
        }
        chain.push_back(open);
        if (!open.ok) {
            break;  // the structures above it keep it, and are not left empty
        }
        childLevel = *parts.level;
        children = 1;
        ok = true;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Push(*it);
    }
}

void EmptiedStructures::Push(const Open& open) {
    open_.push_back(open);
    childLevel_ = static_cast<std::int64_t>(open.level) + 1;
}

void EmptiedStructures::CloseDownTo(std::uint64_t level) {
    while (!open_.empty() && open_.back().level >= level) {
        const Open closed = open_.back();
        open_.pop_back();
        const bool emptiable = closed.ok && closed.children > 0;
        if (emptiable || closed.required != EmptiedStructure::kNoLink) {
            const std::uint32_t requiredLine =
                closed.required != EmptiedStructure::kNoLink ? LineNumber(closed.requiredAt) : 0;
            batch_.emptied.push_back({record_, LineNumber(closed.at), closed.linksBegin,
                                      static_cast<std::uint32_t>(batch_.links.size()), closed.required,
                                      requiredLine, emptiable});
            if (emptiable) {
                emptiableAt_.push_back(closed.at);
            }
        }
        if (!emptiable && !open_.empty()) {
            open_.back().ok = false;
        }
    }
    childLevel_ = open_.empty() ? -1 : static_cast<std::int64_t>(open_.back().level) + 1;
}

bool EmptiedStructures::MayGo(std::string_view line, std::size_t lineAt, bool contactGoes) const {
    const LineParts parts = PartsOf(line);
    if (parts.pointer || (contactGoes && IsContactTag(parts.tag))) {
        return true;
    }
    // One ended before, found emptiable.
    return std::find(emptiableAt_.rbegin(), emptiableAt_.rend(), lineAt) != emptiableAt_.rend();
}

std::uint32_t EmptiedStructures::FirstLinkAfter(std::size_t at) const {
    return static_cast<std::uint32_t>(
        std::partition_point(batch_.links.begin() + recordFirstLink_, batch_.links.end(),
                             [&](const BatchLink& link) { return link.target.start < at; }) -
        batch_.links.begin());
}

}  // namespace wiedhaak
