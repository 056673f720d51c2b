// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileStream.h"

namespace wiedhaak {

namespace {

// An output that accepts writes and a close without effect and never throws from them; it keeps
// only the display name, so callers can use it like a real file.
class DiscardingOutputFile final : public OutputFile {
public:
    explicit DiscardingOutputFile(std::string name) : name_(std::move(name)) {}
    void Write(const char*, std::size_t) override {}
    void Close() override {}
    const std::string& Name() const noexcept override { return name_; }

private:
    std::string name_;
};

}  // namespace

std::unique_ptr<OutputFile> DiscardingOutput(const std::string& displayName) {
    return std::make_unique<DiscardingOutputFile>(displayName);
}

}  // namespace wiedhaak
