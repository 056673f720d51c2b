// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterruptCleanup.h"
#include "WidePath.h"

#include <windows.h>

#include <mutex>

namespace wiedhaak {

namespace {

std::mutex pendingLock;
std::wstring pendingName;

BOOL WINAPI OnConsoleEvent(DWORD) {
    std::lock_guard<std::mutex> lock(pendingLock);
    // The file is still open, shared for deleting: it goes when the program ends.
    if (!pendingName.empty()) {
        DeleteFileW(pendingName.c_str());
    }
    return FALSE;
}

}  // namespace

void RemoveOnInterrupt(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        pendingName = WidePath(name);
    }
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void ForgetOnInterrupt() {
    std::lock_guard<std::mutex> lock(pendingLock);
    pendingName.clear();
}

}  // namespace wiedhaak
