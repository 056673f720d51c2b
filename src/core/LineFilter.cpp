#include "LineFilter.h"

#include "TextOps.h"
#include "VectorState.h"

#include <exception>
#include <string>

namespace wiedhaak {

namespace {

// Keeps the counts shown and calls the observer every kProgressInterval steps.
class StepCounter {
public:
    explicit StepCounter(RunObserver& observer) : observer_(observer) {}

    void LineWritten() { ++shown_.linesWritten; }

    // Called once per step of the filter loop with the lines read so far.
    void StepDone(std::uint64_t linesRead) {
        shown_.linesRead = linesRead;
        if (--untilProgress_ == 0) {
            untilProgress_ = RunObserver::kProgressInterval;
            observer_.OnProgress(shown_);
            ClearVectorUpperState();
        }
    }

    const RunCounters& Shown() const { return shown_; }

private:
    RunObserver& observer_;
    RunCounters shown_;
    unsigned untilProgress_ = RunObserver::kProgressInterval;
};

void FilterSingleLines(std::string_view givenText, LineReader& input, LineWriter& output,
                       StepCounter& steps) {
    const std::string text = UpperCased(Trimmed(givenText));
    std::uint64_t linesRead = 0;
    while (!input.AtEnd()) {
        std::string_view raw = input.ReadLine();
        std::string_view trimmed = Trimmed(raw);
        ++linesRead;
        if (!trimmed.empty() && !EqualsUpperCased(trimmed, text)) {
            output.WriteLine(raw);
            steps.LineWritten();
        }
        steps.StepDone(linesRead);
    }
}

// A line of level 0 or 1 (and 10 to 19: only the first character counts) that does not start with the tag
// ends a tree.
bool EndsTree(std::string_view trimmed, std::string_view tag) {
    return !trimmed.empty() && (trimmed[0] == '0' || trimmed[0] == '1') && !StartsWithTag(trimmed, tag);
}

void FilterTrees(std::string_view givenText, LineReader& input, LineWriter& output, StepCounter& steps) {
    const std::string tag = UpperCased(Trimmed(givenText));
    std::uint64_t linesRead = 0;
    while (!input.AtEnd()) {
        std::string_view raw = input.ReadLine();
        std::string_view trimmed = Trimmed(raw);
        ++linesRead;
        if (!raw.empty()) {
            bool write = true;
            if (StartsWithTag(trimmed, tag)) {
                // The tree goes up to the first line that ends it; that line is written. A tree that runs
                // to the end of the input writes nothing more.
                while (!EndsTree(trimmed, tag)) {
                    if (input.AtEnd()) {
                        write = false;
                        break;
                    }
                    raw = input.ReadLine();
                    trimmed = Trimmed(raw);
                    ++linesRead;
                }
            }
            if (write) {
                output.WriteLine(raw);
                steps.LineWritten();
            }
        }
        steps.StepDone(linesRead);
    }
}

}  // namespace

RunResult RunLineFilter(FilterMode mode, std::string_view givenText, LineReader& input, LineWriter& output,
                        TickClock& clock, RunObserver& observer) {
    const std::uint32_t startTick = clock.Now();
    ClearVectorUpperState();
    StepCounter steps(observer);
    std::exception_ptr error;
    try {
        if (mode == FilterMode::Tree) {
            FilterTrees(givenText, input, output, steps);
        } else {
            FilterSingleLines(givenText, input, output, steps);
        }
    } catch (...) {
        error = std::current_exception();
    }

    observer.OnRunEnding(steps.Shown());
    bool closed = true;
    auto closeKeepingFirstError = [&](auto& file) {
        try {
            file.Close();
        } catch (...) {
            closed = false;
            if (!error) {
                error = std::current_exception();
            }
        }
    };
    closeKeepingFirstError(input);
    // The output is closed even when closing the input failed: otherwise its buffered lines are lost.
    closeKeepingFirstError(output);
    if (!closed) {
        std::rethrow_exception(error);
    }
    const std::uint32_t elapsed = TicksBetween(startTick, clock.Now());
    observer.OnRunFinished(elapsed);
    if (error) {
        std::rethrow_exception(error);
    }
    return RunResult{steps.Shown(), elapsed};
}

}  // namespace wiedhaak
