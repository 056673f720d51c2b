// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the line filter: the first byte picks the mode, the read size and the write buffer,
// the bytes up to the first LF are the texts (separated by '|'), the rest is the file. In subtree mode with
// the lowest bit set, a record plan made from a first reading of the file joins in: the texts name records
// (by cross-reference or by a line) and level-0 tags, the living rule is on, and by the next two bits the
// file's private marks and placeholders; read in small batches it decides the same, it leaves no pointer
// line to a record that goes unlooked at, and the output has none. Every input must run
// to its end without a memory fault or undefined behaviour, write no more lines than it read, and report
// every other line as removed, once, in the order read. The index of the file's lines, by every path the
// processor has, gives the lines the walk without an index gives, and reads nothing past the file.

#include "GedcomLine.h"
#include "FileError.h"
#include "LineBreaks.h"
#include "LineIndex.h"
#include "LineFilter.h"
#include "LineReader.h"
#include "MemoryFiles.h"
#include "RecordPlan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

class RemovedCount final : public wiedhaak::RemovedLines {
public:
    void Removed(std::uint64_t lineNumber, std::string_view, bool more) override {
        if (continuing_ ? lineNumber != last_ : lineNumber <= last_) {
            std::abort();
        }
        if (!continuing_) {
            ++lines;
        }
        last_ = lineNumber;
        continuing_ = more;
    }
    std::uint64_t lines = 0;

private:
    std::uint64_t last_ = 0;
    bool continuing_ = false;
};

}  // namespace

namespace {

// The index against the walk, on a copy of the file in memory of its own size.
void IndexAgreesWithTheWalk(const std::string& file, bool endOfFile) {
    using namespace wiedhaak;
    const std::unique_ptr<char[]> exact(new char[file.size() + 1]);
    std::memcpy(exact.get(), file.data(), file.size());
    const char* const begin = exact.get();
    const std::size_t whole = LengthOfWholeLines(begin, file.size(), endOfFile);
    std::vector<std::uint32_t> ends;
    ForEachLine(begin, begin + whole, whole, [&](const char* line, std::size_t length) {
        ends.push_back(static_cast<std::uint32_t>(line - begin + length));
        return true;
    });
    for (const IndexPath path : IndexPaths()) {
        LineIndex index;
        IndexLines(begin, file.size(), endOfFile, index, path);
        if (index.Lines() != ends.size() || index.Whole() != whole) {
            std::abort();
        }
        for (std::size_t line = 0; line < ends.size(); ++line) {
            if (index.End(line) != ends[line]) {
                std::abort();
            }
        }
    }
}

int FilterOne(const std::uint8_t* data, std::size_t size) {
    using namespace wiedhaak;
    if (size == 0) {
        return 0;
    }
    const unsigned settings = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t newline = rest.find('\n');
    std::string_view textPart =
        newline == std::string_view::npos ? std::string_view() : rest.substr(0, newline);
    std::string file(newline == std::string_view::npos ? rest : rest.substr(newline + 1));
    IndexAgreesWithTheWalk(file, settings & 0x20);
    std::vector<std::string> texts;
    for (std::size_t start = 0;;) {
        std::size_t bar = textPart.find('|', start);
        texts.emplace_back(textPart.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }

    const FilterMode mode = settings & 0x80 ? FilterMode::Subtree
                            : settings & 1  ? FilterMode::Tree
                                            : FilterMode::SingleLine;
    const std::size_t chunk = 1 + ((settings >> 1) & 7) * 3;
    const std::size_t readSize = 1 + ((settings >> 4) & 3) * 5;
    const std::size_t writeBuffer = settings & 0x40 ? 64 : 1;
    auto sink = std::make_shared<std::string>();
    LineReader input(std::make_unique<test::MemoryInputFile>(file, chunk), readSize);
    LineWriter output(std::make_unique<test::MemoryOutputFile>(sink), writeBuffer);
    test::StoppedClock clock;
    RunObserver observer;
    RemovedCount removed;
    std::unique_ptr<RecordPlanner> plan;
    RecordRules rules;
    if (mode == FilterMode::Subtree && (settings & 1)) {
        rules.recordTexts = texts;
        rules.recordTags = texts;
        rules.livingYears = 120;
        rules.currentYear = 2026;
        rules.privateMarks = (settings >> 1) & 1;
        rules.keepLinks = (settings >> 2) & 1;
        rules.wholeTree = (settings >> 4) & 1;
        rules.subtreeTags = texts;
        plan = std::make_unique<RecordPlanner>(rules);
        LineReader firstReading(std::make_unique<test::MemoryInputFile>(file, chunk), readSize);
        PlanRecords(*plan, firstReading);
        // In batches of a few bytes, read by two threads, the plan decides the same.
        RecordPlanner batched(rules, 8);
        LineReader batchedReading(std::make_unique<test::MemoryInputFile>(file, chunk), readSize);
        PlanRecords(batched, batchedReading);
        if (batched.Records() != plan->Records()) {
            std::abort();
        }
        for (std::uint64_t record = 0; record < plan->Records(); ++record) {
            if (batched.RunOf(record) != plan->RunOf(record)) {
                std::abort();
            }
        }
        if (batched.PrivateStructures() != plan->PrivateStructures()) {
            std::abort();
        }
        // In an 8-bit file, no pointer line to a record that goes stands in a record that stays and points
        // to none that goes, by the plan: the run looks at no pointer there.
        LineReader lines(std::make_unique<test::MemoryInputFile>(file, chunk), readSize);
        const TextEncoding encoding = lines.DetectEncoding().encoding;
        std::optional<std::uint64_t> record;
        for (std::uint64_t next = 0;
             (encoding == TextEncoding::Bytes || encoding == TextEncoding::Utf8WithMark) && !lines.AtEnd();) {
            const std::string_view line = lines.ReadLine();
            std::size_t at = 0;
            const std::optional<std::uint64_t> level = ReadLevel(line, at);
            if (level == 0u) {
                record = next++;
            } else if (level && record && !plan->RemovesRecord(*record) &&
                       !plan->RecordPointsToRemoved(*record)) {
                const std::string_view pointer = PointerOfLine(line, at);
                if (!pointer.empty() && plan->RemovesPointerTo(pointer)) {
                    std::abort();
                }
            }
        }
    }
    RunResult result = RunLineFilter(mode, texts, input, output, clock, observer, &removed, plan.get());
    if (result.counters.linesWritten > result.counters.linesRead ||
        removed.lines != result.counters.linesRead - result.counters.linesWritten) {
        std::abort();
    }
    // No line written points to a record that went: with lines read whole, by a plan and a run that read
    // with room for the longest line.
    if (plan && file.rfind("\xFF\xFE", 0) != 0 && file.rfind("\xFE\xFF", 0) != 0) {
        RecordPlanner whole(rules);
        LineReader wholeReading(std::make_unique<test::MemoryInputFile>(file), 8192);
        PlanRecords(whole, wholeReading);
        auto written = std::make_shared<std::string>();
        LineReader again(std::make_unique<test::MemoryInputFile>(file), 8192);
        LineWriter writer(std::make_unique<test::MemoryOutputFile>(written), 8192);
        RunLineFilter(mode, texts, again, writer, clock, observer, nullptr, &whole);
        for (std::size_t start = 0; start < written->size();) {
            const std::size_t end = written->find("\r\n", start);
            const std::string_view line = std::string_view(*written).substr(start, end - start);
            std::size_t at = 0;
            if (ReadLevel(line, at) > 0u) {
                const std::string_view pointer = PointerOfLine(line, at);
                if (!pointer.empty() && whole.RemovesPointerTo(pointer)) {
                    std::abort();
                }
            }
            start = end == std::string::npos ? written->size() : end + 2;
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A UTF-16 file with an odd number of bytes is a read error by design; every other error is a fault.
    try {
        return FilterOne(data, size);
    } catch (const wiedhaak::FileError& error) {
        if (error.code() != wiedhaak::OddUtf16Length()) {
            throw;
        }
        return 0;
    }
}
