// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterruptCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace wiedhaak {

namespace {

// Each slot's name is written before the slot is marked taken, and read by the handler only when it is:
// no lock, so that a signal on the thread that holds one cannot wait for itself.
struct Slot {
    char name[4096];
    std::atomic<bool> taken{false};
};
Slot slots[kInterruptFiles];
std::atomic<bool> handlersSet{false};

void OnSignal(int signal) {
    for (Slot& slot : slots) {
        if (slot.taken.load()) {
            ::unlink(slot.name);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

int RemoveOnInterrupt(const std::string& name) {
    if (name.size() >= sizeof slots[0].name) {
        return -1;
    }
    if (!handlersSet.exchange(true)) {
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        // A closed pipe (... | head) ends the program as before, but without leaving its files behind. A
        // signal the program was started to ignore (nohup) stays ignored.
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
            struct sigaction before {};
            if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
                ::sigaction(signal, &action, nullptr);
            }
        }
    }
    for (int s = 0; s < kInterruptFiles; ++s) {
        if (!slots[s].taken.load()) {
            std::memcpy(slots[s].name, name.c_str(), name.size() + 1);
            slots[s].taken.store(true);
            return s;
        }
    }
    return -1;
}

void ForgetOnInterrupt(int slot) {
    if (slot >= 0 && slot < kInterruptFiles) {
        slots[slot].taken.store(false);
    }
}

}  // namespace wiedhaak
