// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileStream.h"
#include "TickClock.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace wiedhaak::test {

// A clock that stands still, for runs whose duration does not matter.
class StoppedClock final : public TickClock {
public:
    std::uint32_t Now() override { return 0; }
};

// An input file over bytes in memory that hands out at most chunk bytes per read, and can be told to fail
// a read after failAfter bytes, or to fail when closed.
class MemoryInputFile final : public InputFile {
public:
    explicit MemoryInputFile(std::string bytes, std::size_t chunk = SIZE_MAX, std::string name = "in.ged");

    std::size_t Read(char* buffer, std::size_t size) override;
    void Close() override;
    const std::string& Name() const noexcept override { return name_; }

    std::optional<std::size_t> failAfter;
    bool failClose = false;
    bool* closed = nullptr;  // set to true when closed, if given

private:
    std::string bytes_;
    std::size_t chunk_;
    std::string name_;
    std::size_t position_ = 0;
};

// An output file that collects what is written in a string the test keeps, and can be told to fail a
// write once more than failAfter bytes were written, or to fail when closed.
class MemoryOutputFile final : public OutputFile {
public:
    explicit MemoryOutputFile(std::shared_ptr<std::string> sink, std::string name = "uit.ged");

    void Write(const char* data, std::size_t size) override;
    void Close() override;
    const std::string& Name() const noexcept override { return name_; }

    std::optional<std::size_t> failAfter;
    bool failClose = false;
    bool* closed = nullptr;

private:
    std::shared_ptr<std::string> sink_;
    std::string name_;
};

}  // namespace wiedhaak::test
