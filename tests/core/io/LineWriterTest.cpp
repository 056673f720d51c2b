// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileError.h"
#include "LineWriter.h"
#include "MemoryFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace wiedhaak {
namespace {

using test::MemoryOutputFile;

// With a buffer of 16 the line of 100 bytes cannot fit, while the short lines before it are still
// waiting and must come out first. Blanks and tabs at either end of a line are kept.
TEST(LineWriter, EndsEveryLineWithCrLfWhateverItsLength) {
    auto sink = std::make_shared<std::string>();
    std::string longLine(100, 'x');
    LineWriter writer(std::make_unique<MemoryOutputFile>(sink), 16);
    writer.WriteLine("0 HEAD");
    writer.WriteLine("");
    writer.WriteLine(longLine);
    writer.WriteLine(" 1 NOTE \t");
    writer.Close();
    EXPECT_EQ(*sink, "0 HEAD\r\n\r\n" + longLine + "\r\n 1 NOTE \t\r\n");
}

TEST(LineWriter, CloseWritesOutTheBuffer) {
    auto sink = std::make_shared<std::string>();
    LineWriter writer(std::make_unique<MemoryOutputFile>(sink));
    writer.WriteLine("a");
    // Still empty: the line waits in the buffer, and only Close hands it to the file.
    EXPECT_EQ(*sink, "");
    writer.Close();
    EXPECT_EQ(*sink, "a\r\n");
}

TEST(LineWriter, FailedWriteOutAtCloseStillClosesTheFile) {
    auto sink = std::make_shared<std::string>();
    bool closed = false;
    auto file = std::make_unique<MemoryOutputFile>(sink, "vol.ged");
    // The very first write fails. WriteLine does not show it, since "a" fits in the buffer, so the
    // error comes from Close, which must still close the file before it throws.
    file->failAfter = 0;
    file->closed = &closed;
    LineWriter writer(std::move(file));
    writer.WriteLine("a");
    try {
        writer.Close();
        FAIL() << "a failed write-out must throw";
    } catch (const FileError& error) {
        EXPECT_EQ(error.FileName(), "vol.ged");
        EXPECT_EQ(error.Operation(), FileOperation::Write);
    }
    EXPECT_TRUE(closed);
    EXPECT_FALSE(writer.IsOpen());
}

TEST(LineWriter, WriteAfterCloseFails) {
    auto sink = std::make_shared<std::string>();
    LineWriter writer(std::make_unique<MemoryOutputFile>(sink));
    writer.Close();
    EXPECT_THROW(writer.WriteLine("a"), FileError);
    EXPECT_THROW(writer.Close(), FileError);
    // Neither the closing of an empty writer nor the refused line leaves any bytes.
    EXPECT_EQ(*sink, "");
}

}  // namespace
}  // namespace wiedhaak
