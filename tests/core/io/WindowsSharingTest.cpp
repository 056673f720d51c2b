// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileError.h"
#include "FileStream.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace wiedhaak {
namespace {

// While the input is open, others may read it but not write it: opening it for writing fails instead of
// emptying it.
TEST(WindowsSharing, OpenInputCannotBeOpenedForWriting) {
    test::TempDir dir;
    test::WriteFile(dir.File("in.ged"), "0 HEAD\r\n0 TRLR\r\n");
    auto input = OpenInputFile(dir.File("in.ged"));
    EXPECT_THROW(CreateOutputFile(dir.File("in.ged")), FileError);
    auto reader = OpenInputFile(dir.File("in.ged"));
    char buffer[64];
    EXPECT_EQ(reader->Read(buffer, sizeof buffer), 16u);
    input->Close();
    reader->Close();
    EXPECT_EQ(test::ReadFile(dir.File("in.ged")), "0 HEAD\r\n0 TRLR\r\n");
}

// Names with letters outside the ANSI code page open and are created as they are.
TEST(WindowsSharing, NamesOutsideTheAnsiCodePage) {
    test::TempDir dir;
    const std::string name = dir.File("stamboom-\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1-\xE6\x97\xA5.ged");
    auto output = CreateOutputFile(name);
    output->Write("0 HEAD\r\n", 8);
    output->Close();
    auto input = OpenInputFile(name);
    char buffer[16];
    EXPECT_EQ(input->Read(buffer, sizeof buffer), 8u);
    input->Close();
}

}  // namespace
}  // namespace wiedhaak
