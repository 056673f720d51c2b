// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterruptCleanup.h"
#include "WidePath.h"

#include <windows.h>

#include <mutex>

namespace wiedhaak {

namespace {

std::mutex pendingLock;
std::wstring pendingNames[kInterruptFiles];

BOOL WINAPI OnConsoleEvent(DWORD) {
    std::lock_guard<std::mutex> lock(pendingLock);
    // The files are still open, shared for deleting: they go when the program ends.
    for (const std::wstring& name : pendingNames) {
        if (!name.empty()) {
            DeleteFileW(name.c_str());
        }
    }
    return FALSE;
}

}  // namespace

int RemoveOnInterrupt(const std::string& name) {
    int slot = -1;
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        for (int s = 0; s < kInterruptFiles && slot < 0; ++s) {
            if (pendingNames[s].empty()) {
                pendingNames[s] = WidePath(name);
                slot = s;
            }
        }
    }
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    return slot;
}

void ForgetOnInterrupt(int slot) {
    std::lock_guard<std::mutex> lock(pendingLock);
    if (slot >= 0 && slot < kInterruptFiles) {
        pendingNames[slot].clear();
    }
}

}  // namespace wiedhaak
