// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows: what the command line writes to a console shows there as the characters it means, whatever the
// console's code page; to a file it goes as the bytes it is.
#include "ConsoleText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace wiedhaak {
namespace {

// A console screen buffer as standard error, in the console's usual code page, put back at the end.
class ConsoleAsStandardError {
public:
    ConsoleAsStandardError() {
        if (!GetConsoleWindow() && !AllocConsole()) {
            return;
        }
        previous_ = GetStdHandle(STD_ERROR_HANDLE);
        buffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (buffer_ != INVALID_HANDLE_VALUE) {
            SetStdHandle(STD_ERROR_HANDLE, buffer_);
            SetConsoleOutputCP(850);
        }
    }
    ~ConsoleAsStandardError() {
        if (buffer_ != INVALID_HANDLE_VALUE) {
            SetStdHandle(STD_ERROR_HANDLE, previous_);
            CloseHandle(buffer_);
        }
    }
    bool Made() const { return buffer_ != INVALID_HANDLE_VALUE; }

    // The characters at the start of the buffer's first row.
    std::wstring FirstRow(std::size_t size) const {
        std::wstring row(size, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(buffer_, row.data(), static_cast<DWORD>(size), COORD{0, 0}, &read);
        row.resize(read);
        return row;
    }

private:
    HANDLE previous_ = INVALID_HANDLE_VALUE;
    HANDLE buffer_ = INVALID_HANDLE_VALUE;
};

TEST(ConsoleText, ShowsFileNamesAsTheyAreInAConsole) {
    ConsoleAsStandardError console;
    if (!console.Made()) {
        GTEST_SKIP() << "no console could be made here";
    }
    ASSERT_TRUE(WriteText(stderr, "M\xC3\xBCller.ged \xCE\xA9 priv\xC3\xA9\n"));
    EXPECT_EQ(console.FirstRow(18), L"M\u00FCller.ged \u03A9 priv\u00E9");
    ASSERT_TRUE(PrintText(stderr, "%s: %d\n", "een", 1));
}

TEST(ConsoleText, WritesBytesAsTheyAreToAFile) {
    test::TempDir dir;
    const std::string name = dir.File("uit.txt");
    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Not a standard stream's console: the bytes go as they are.
    ASSERT_TRUE(WriteText(file, "M\xC3\xBCller.ged"));
    std::fclose(file);
    EXPECT_EQ(test::ReadFile(name), "M\xC3\xBCller.ged");
}

}  // namespace
}  // namespace wiedhaak
