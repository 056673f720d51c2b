#include "LineWriter.h"

#include "FileError.h"

namespace wiedhaak {

namespace {

constexpr char kLineBreak[] = {'\r', '\n'};

}  // namespace

LineWriter::LineWriter(std::unique_ptr<OutputFile> file, std::size_t bufferSize)
    : file_(std::move(file)),
      name_(file_ ? file_->Name() : std::string()),
      buffer_(std::make_unique<char[]>(bufferSize)),
      capacity_(file_ ? bufferSize : 0) {}

LineWriter::LineWriter(std::string name) : LineWriter(nullptr, 0) {
    name_ = std::move(name);
}

void LineWriter::Flush() {
    std::size_t used = used_;
    // What could not be written is dropped either way; keeping it would only write it twice.
    used_ = 0;
    file_->Write(buffer_.get(), used);
}

void LineWriter::WriteLineSlow(std::string_view line) {
    if (!file_) {
        throw FileError(name_, FileOperation::Write, std::make_error_code(std::errc::bad_file_descriptor));
    }
    Flush();
    if (line.size() + 2 <= capacity_) {
        WriteLine(line);
        return;
    }
    file_->Write(line.data(), line.size());
    file_->Write(kLineBreak, sizeof kLineBreak);
}

void LineWriter::Close() {
    if (!file_) {
        throw FileError(name_, FileOperation::Close, std::make_error_code(std::errc::bad_file_descriptor));
    }
    std::unique_ptr<OutputFile> file = std::move(file_);
    capacity_ = 0;
    std::size_t used = used_;
    used_ = 0;
    try {
        file->Write(buffer_.get(), used);
    } catch (...) {
        // Closing even when writing out failed: the file must not stay open behind the error.
        try {
            file->Close();
        } catch (...) {
        }
        throw;
    }
    file->Close();
}

}  // namespace wiedhaak
