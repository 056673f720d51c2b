#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "FileStream.h"

namespace wiedhaak {

// Reads an 8-bit text file line by line. A line ends at LF, CR LF or a CR alone; the break is not part of
// the line. A last line without a break is still a line. A Ctrl-Z byte where a line would begin ends the
// input. Lines have no length limit: the buffer grows with the longest line, and only with it.
class LineReader {
public:
    static constexpr std::size_t kDefaultReadSize = 256 * 1024;
    static constexpr char kEndOfInput = 0x1A;

    // Takes over the open file; readSize is the most it asks of the file in one read.
    explicit LineReader(std::unique_ptr<InputFile> file, std::size_t readSize = kDefaultReadSize);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // True when no line is left. Throws FileError when reading fails or the file is not open.
    bool AtEnd();

    // The next line without its break, valid until the next call; empty at the end of the input.
    // Throws FileError when reading fails or the file is not open.
    std::string_view ReadLine();

    // Closes the file. Throws FileError when closing fails or the file was not open; it is closed after.
    void Close();

    bool IsOpen() const noexcept { return file_ != nullptr; }
    const std::string& Name() const noexcept { return name_; }

private:
    void Fill();
    std::size_t NextBreak(std::size_t from);
    std::size_t NextOf(char c, std::size_t& cached, std::size_t from);
    [[noreturn]] void ThrowNotOpen() const;

    std::unique_ptr<InputFile> file_;
    std::string name_;
    std::size_t readSize_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;  // the unread data is [begin_, end_)
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    // Where the next LF and the next CR stand, or end_ when there is none up to end_. They spare the
    // search of a CR on every line of a file with LF breaks, and of an LF in a file with CR breaks.
    std::size_t nextLf_ = 0;
    std::size_t nextCr_ = 0;
};

}  // namespace wiedhaak
