// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CharsetDecoding.h"
#include "FileStream.h"
#include "InterruptCleanup.h"
#include "LineFilter.h"
#include "LineWriter.h"
#include "RunChecks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wiedhaak {

// The files of a run of the command line: its input, its checks, and the outputs it replaces.

inline constexpr const char* kStandardInputName = "standaardinvoer";
inline constexpr const char* kStandardOutputName = "standaarduitvoer";

// A refused check's message, naming the file it is about: the messages of the desktop program are written
// for the names it shows beside them.
std::string RefusalMessage(CheckFailure failure, const std::string& input, const std::string& output);

// The input of a command that writes no file: a file that exists, or standard input.
bool CheckInputOnly(const std::string& input);

// The input, a file or standard input (-), read through the hooks of a run inside another program.
std::unique_ptr<InputFile> OpenInput(const std::string& input);

// The charset of the input's texts, by its byte-order mark and the CHAR line of its header (read up to the
// header's end); standard input, which cannot be read twice, as a file without a CHAR line.
Charset CharsetOfInput(const std::string& input);

// The output of a run written first into a temporary file beside it, which replaces the output only when
// the run succeeded; otherwise, and when the program is interrupted, the temporary file is removed.
class ReplacedOutput {
public:
    explicit ReplacedOutput(TemporaryOutput temporary)
        : temporary_(std::move(temporary)), interruptSlot_(RemoveOnInterrupt(temporary_.name)) {}
    ReplacedOutput(const ReplacedOutput&) = delete;
    ReplacedOutput& operator=(const ReplacedOutput&) = delete;
    ~ReplacedOutput() {
        if (!committed_) {
            temporary_.file.reset();
            RemoveFile(temporary_.name);
        }
        ForgetOnInterrupt(interruptSlot_);
    }

    std::unique_ptr<OutputFile> TakeFile() { return std::move(temporary_.file); }
    void Commit() {
        ReplaceOutputFile(temporary_.name, temporary_.target);
        committed_ = true;
    }

private:
    TemporaryOutput temporary_;
    int interruptSlot_;
    bool committed_ = false;
};

// The lines a run leaves out, written as "number<TAB>text" lines in UTF-8, each ended by CR LF: the text
// read in the input's charset (a UTF-16 file's lines come in UTF-8 already).
class RemovedLinesFile final : public RemovedLines {
public:
    RemovedLinesFile(std::unique_ptr<OutputFile> file, Charset charset)
        : writer_(std::move(file)), charset_(charset) {}

    void Removed(std::uint64_t lineNumber, std::string_view text, bool more) override {
        if (!continuing_) {
            writer_.WriteLinePart(std::to_string(lineNumber) + '\t');
        }
        if (charset_ != Charset::Utf8) {
            decoded_ = DecodedText(text, charset_);
            text = decoded_;
        }
        if (more) {
            writer_.WriteLinePart(text);
        } else {
            writer_.WriteLine(text);
        }
        continuing_ = more;
    }

    void Close() { writer_.Close(); }

private:
    LineWriter writer_;
    Charset charset_;
    std::string decoded_;
    bool continuing_ = false;
};

// Where --removed writes: into a temporary file beside it that replaces it when the run succeeded, as the
// output; standard output; or a device or pipe directly.
struct RemovedOutput {
    std::optional<ReplacedOutput> replaced;
    std::optional<RemovedLinesFile> lines;
};

}  // namespace wiedhaak
