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

// The console as standard error, in the console's usual Western code page; put back at the end.
class ConsoleAsStandardError {
public:
    ConsoleAsStandardError() {
        previous_ = GetStdHandle(STD_ERROR_HANDLE);
        output_ = ConsoleOutput();
        if (output_ == INVALID_HANDLE_VALUE) {
            // Started without a console of its own (from a pipe, or under Wine from a terminal): one of its
            // own.
            FreeConsole();
            if (AllocConsole()) {
                output_ = ConsoleOutput();
            }
        }
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (output_ != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(output_, &info)) {
            start_ = info.dwCursorPosition;
            SetStdHandle(STD_ERROR_HANDLE, output_);
            SetConsoleOutputCP(850);
        }
    }
    ~ConsoleAsStandardError() {
        if (output_ != INVALID_HANDLE_VALUE) {
            SetStdHandle(STD_ERROR_HANDLE, previous_);
            CloseHandle(output_);
        }
    }
    bool Made() const { return output_ != INVALID_HANDLE_VALUE; }

    // The characters written from where the cursor stood at the start.
    std::wstring Written(std::size_t size) const {
        std::wstring row(size, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output_, row.data(), static_cast<DWORD>(size), start_, &read);
        row.resize(read);
        return row;
    }

private:
    // What the console shows, when the process has a console that works.
    static HANDLE ConsoleOutput() {
        const HANDLE output =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        DWORD mode = 0;
        if (output != INVALID_HANDLE_VALUE && !GetConsoleMode(output, &mode)) {
            CloseHandle(output);
            return INVALID_HANDLE_VALUE;
        }
        return output;
    }

    HANDLE previous_ = INVALID_HANDLE_VALUE;
    HANDLE output_ = INVALID_HANDLE_VALUE;
    COORD start_{0, 0};
};

TEST(ConsoleText, ShowsFileNamesAsTheyAreInAConsole) {
    ConsoleAsStandardError console;
    if (!console.Made()) {
        GTEST_SKIP() << "no console could be made here (under Wine a console needs a display)";
    }
    ASSERT_TRUE(WriteText(stderr, "M\xC3\xBCller.ged \xCE\xA9 priv\xC3\xA9\n"));
    EXPECT_EQ(console.Written(18), L"M\u00FCller.ged \u03A9 priv\u00E9");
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
