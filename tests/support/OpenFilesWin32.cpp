// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenFiles.h"
#include "WidePath.h"

#include <windows.h>

namespace wiedhaak::test {

int OpenHandlesOf(const std::string& path) {
    // The program opens its files sharing them for reading only: opening one for writing then fails.
    HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION ? 1 : 0;
    }
    CloseHandle(handle);
    return 0;
}

}  // namespace wiedhaak::test
