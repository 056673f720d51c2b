// SPDX-License-Identifier: GPL-3.0-or-later
// The command line run inside another program's process: its texts to hooks, its reads told, and a cancel.
#include "CliHooks.h"

#include "CliProgram.h"
#include "ConsoleText.h"

#include <utility>

namespace wiedhaak {

namespace {

// A run inside another program's process (RunCliProgram with hooks), on this thread: its hooks, and how
// much of the input it read.
struct HookedRun {
    const CliHooks& hooks;
    std::uint64_t read = 0;
};
thread_local HookedRun* hookedRun = nullptr;

// Thrown by a read of the input once a hooked run is cancelled.
struct RunCancelled {};

// The input of a hooked run: each read is told, and none is done once the run is cancelled.
class TellingInput final : public InputFile {
public:
    TellingInput(std::unique_ptr<InputFile> file, HookedRun& run) : file_(std::move(file)), run_(run) {}

    std::size_t Read(char* buffer, std::size_t size) override {
        if (run_.hooks.cancel && run_.hooks.cancel->load()) {
            throw RunCancelled();
        }
        const std::size_t read = file_->Read(buffer, size);
        run_.read += read;
        if (run_.hooks.read) {
            run_.hooks.read(run_.read);
        }
        return read;
    }
    void Close() override { file_->Close(); }
    const std::string& Name() const noexcept override { return file_->Name(); }

private:
    std::unique_ptr<InputFile> file_;
    HookedRun& run_;
};

}  // namespace

std::unique_ptr<InputFile> HookedInput(std::unique_ptr<InputFile> file) {
    if (hookedRun) {
        return std::make_unique<TellingInput>(std::move(file), *hookedRun);
    }
    return file;
}

int RunCliProgram(const std::vector<std::string>& arguments, const CliHooks& hooks) {
    HookedRun run{hooks};
    hookedRun = &run;
    struct Ended {
        ~Ended() { hookedRun = nullptr; }
    } ended;
    CapturedText captured(hooks.out, hooks.err);
    try {
        return RunCliProgram(arguments);
    } catch (const RunCancelled&) {
        return kExitCancelled;
    }
}

}  // namespace wiedhaak
