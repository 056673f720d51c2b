// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace wiedhaak {

// A file opened for reading, as the line reader sees it. Errors are thrown as FileError.
class InputFile {
public:
    virtual ~InputFile() = default;

    // Reads up to size bytes into buffer; returns how many, 0 only at the end of the file.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // Releases the file; throws FileError when the system reports a failure.
    virtual void Close() = 0;
    // The name the file was opened by, for messages.
    virtual const std::string& Name() const noexcept = 0;
};

// A file opened for writing, as the line writer sees it. Errors are thrown as FileError.
class OutputFile {
public:
    virtual ~OutputFile() = default;

    // Writes all size bytes or throws FileError.
    virtual void Write(const char* data, std::size_t size) = 0;
    // Releases the file; throws FileError when the system reports a failure.
    virtual void Close() = 0;
    // The name the file was opened by, for messages.
    virtual const std::string& Name() const noexcept = 0;
};

// Opens an existing file for reading; others may read it meanwhile but not write it where the system
// allows that. Throws FileError (operation Open) when it cannot be opened.
std::unique_ptr<InputFile> OpenInputFile(const std::string& path);

// Creates the file, or empties an existing one, for writing. Throws FileError (operation Create).
std::unique_ptr<OutputFile> CreateOutputFile(const std::string& path);

// A new file in the folder of an output, written first so that the output is replaced only by a complete
// file (ReplaceOutputFile), and never half-written or emptied by a run that fails or is killed.
struct TemporaryOutput {
    std::unique_ptr<OutputFile> file;  // reports errors under the output's own name
    std::string name;                  // the temporary file's name
    std::string target;                // the file it is to replace: the output, or the file a link names
};

// Creates the temporary file for an output that does not exist yet or is a regular file, with the
// permissions an existing output has. Empty for a device, a pipe or anything else that is no regular file:
// such an output is written directly. Throws FileError (operation Create) when the folder refuses it.
std::optional<TemporaryOutput> CreateTemporaryOutput(const std::string& outputName);

// Renames the file onto the target, replacing it in one step. Throws FileError (operation Replace).
void ReplaceOutputFile(const std::string& name, const std::string& target);

// Removes the file; failures are ignored.
void RemoveFile(const std::string& name) noexcept;

// An output that takes every write and keeps nothing, for a run that only counts.
std::unique_ptr<OutputFile> DiscardingOutput(const std::string& displayName);

// The process's standard input and output under the given display name; closing them releases nothing
// but still reports a failed flush.
std::unique_ptr<InputFile> StandardInput(const std::string& displayName);
std::unique_ptr<OutputFile> StandardOutput(const std::string& displayName);

}  // namespace wiedhaak
